# The layer check on a small made-up tree: a library including its own headers and those of a
# library it reaches passes; one including a header of a library it does not reach fails and
# names the file and the header. Usage: cmake -DCHECK=<check_layers.cmake> -DWORK=<dir> -P ...
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/low" "${WORK}/high")
file(WRITE "${WORK}/low/a.hpp" "#pragma once\n#include \"low/b.hpp\"\n#include <vector>\n")
file(WRITE "${WORK}/low/wrong.cpp" "#include \"low/a.hpp\"\n  #  include \"high/c.hpp\"\n")
file(WRITE "${WORK}/high/c.cpp" "#include \"low/a.hpp\"\n#include \"elsewhere/d.hpp\"\n")

function(run_check name files allowed out_result out_text)
  file(WRITE "${WORK}/${name}.cmake" "set(LIBRARY \"${name}\")\nset(KNOWN \"low;high\")\n"
                                     "set(ALLOWED \"${allowed}\")\nset(FILES \"${files}\")\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DRULES=${WORK}/${name}.cmake"
                          "-DSTAMP=${WORK}/${name}.checked" -P "${CHECK}"
                  RESULT_VARIABLE result ERROR_VARIABLE text)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

run_check(high "${WORK}/high/c.cpp" "high;low" result text)
if(NOT result EQUAL 0 OR NOT EXISTS "${WORK}/high.checked")
  message(FATAL_ERROR "a library reaching what it includes was refused:\n${text}")
endif()

run_check(low "${WORK}/low/a.hpp;${WORK}/low/wrong.cpp" "low" result text)
if(result EQUAL 0 OR EXISTS "${WORK}/low.checked")
  message(FATAL_ERROR "an include of a higher layer passed the check")
endif()
if(NOT text MATCHES "low/wrong.cpp: high/c.hpp" OR text MATCHES "low/a.hpp:")
  message(FATAL_ERROR "the refusal does not name exactly the wrong include:\n${text}")
endif()

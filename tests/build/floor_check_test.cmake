# The floor's own rule on a small made-up project: a FLOOR library linking a library of ours fails
# the configure and names what it reaches; one linking only third-party targets passes.
# Usage: cmake -DLIBRARY=<ZeltoLibrary.cmake> -DWORK=<dir> -P floor_check_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src/low" "${WORK}/src/floor")
file(WRITE "${WORK}/src/low/l.cpp" "")
file(WRITE "${WORK}/src/low/CMakeLists.txt" "zelto_library(zelto_low)\n")
file(WRITE "${WORK}/src/floor/f.cpp" "")

function(configure floor_links out_text)
  file(WRITE "${WORK}/src/floor/CMakeLists.txt" "zelto_library(zelto_test_floor FLOOR PRIVATE ${floor_links})\n")
  file(WRITE "${WORK}/src/CMakeLists.txt"
       "cmake_minimum_required(VERSION 3.25)\nproject(floor_check NONE)\n"
       "include(\"${LIBRARY}\")\nadd_library(third_party INTERFACE)\n"
       "add_subdirectory(low)\nadd_subdirectory(floor)\nzelto_check_layers()\n")
  file(REMOVE_RECURSE "${WORK}/build")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_text} "${out}${err}" PARENT_SCOPE)
endfunction()

configure(third_party text)
if(text MATCHES "is the floor")
  message(FATAL_ERROR "a floor linking only third-party targets was refused:\n${text}")
endif()

configure(zelto_low text)
if(NOT text MATCHES "zelto_test_floor is the floor and links nothing of ours, yet reaches: low")
  message(FATAL_ERROR "a floor linking a library of ours passed the check:\n${text}")
endif()

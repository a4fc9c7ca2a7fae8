# The start order of cmake/StartOrder.cmake in a made-up program built as the tree builds its own:
# no list links as before; a list, written or changed after the build was configured, places its
# functions first and in its order, names the program lacks placing nothing; a line that is not a
# symbol name fails the build, naming the file and line.
# Usage: cmake -DSOURCE=<source root> -DWORK=<dir> -DGENERATOR=<generator> -DCXX=<compiler>
#              -DNM=<nm> -P start_order_test.cmake
file(REMOVE_RECURSE "${WORK}")
set(tree "${WORK}/tree")
file(MAKE_DIRECTORY "${tree}/cmake" "${tree}/desktop/app")
file(COPY "${SOURCE}/cmake/StartOrder.cmake" "${SOURCE}/cmake/start_order_script.cmake"
     DESTINATION "${tree}/cmake")
file(WRITE "${tree}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(start_order LANGUAGES CXX)
include(cmake/StartOrder.cmake)
add_executable(program desktop/app/main.cpp desktop/app/functions.cpp)
zelto_link_in_start_order(program)
")
# In the file's order, as the linker would place them without a list.
file(WRITE "${tree}/desktop/app/functions.cpp" "int first(int v) { return v + 1; }
int second(int v) { return v * 3; }
int third(int v) { return v - 7; }
int unlisted(int v) { return v ^ 5; }
")
file(WRITE "${tree}/desktop/app/main.cpp" "int first(int); int second(int); int third(int);
int unlisted(int);
int main(int argc, char **) { return first(second(third(unlisted(argc)))) == 0; }
")
set(order_file "${tree}/desktop/app/start_order.txt")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${tree}" -B "${WORK}/build" -G "${GENERATOR}"
                        "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
                RESULT_VARIABLE configured OUTPUT_VARIABLE text ERROR_VARIABLE text)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the made-up program does not configure:\n${text}")
endif()

# Each case, its three fields split by commas: its name, the list ("-" for none, lines split by
# "|"), and the functions in the order of their addresses, or "fails:" and what the build's error
# must say.
set(cases
    "no list,-,first second third unlisted"
    "a list written after configuring,_Z5thirdi|_Z6secondi|_Z5firsti,third second first unlisted"
    "a changed list with a name the program lacks,_Z6secondi|_Z4gonei|_Z5thirdi|_Z5firsti,second third first unlisted"
    "a list of a function alone,_Z8unlistedi,unlisted first second third"
    "a line that is not a symbol name,_Z5thirdi|*(.data) /DISCARD/,fails:start_order.txt:2 is not a symbol name")
foreach(case IN LISTS cases)
  if(NOT case MATCHES "^([^,]*),([^,]*),(.*)$")
    message(FATAL_ERROR "a case is not three fields: ${case}")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(list "${CMAKE_MATCH_2}")
  set(expected "${CMAKE_MATCH_3}")
  if(list STREQUAL "-")
    file(REMOVE "${order_file}")
  else()
    string(REPLACE "|" "\n" lines "${list}")
    file(WRITE "${order_file}" "${lines}\n")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build"
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  if(expected MATCHES "^fails:(.*)$")
    set(message "${CMAKE_MATCH_1}")
    if(result EQUAL 0)
      message(FATAL_ERROR "${name}: the program built")
    endif()
    # CMake wraps a long message's lines.
    string(REGEX REPLACE "[ \n]+" " " flat "${text}")
    string(FIND "${flat}" "${message}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: the build's error does not say \"${message}\":\n${text}")
    endif()
    continue()
  endif()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: the program did not build:\n${text}")
  endif()
  execute_process(COMMAND "${NM}" --defined-only -C "${WORK}/build/program"
                  RESULT_VARIABLE listed OUTPUT_VARIABLE symbols ERROR_VARIABLE symbols)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${name}: nm failed:\n${symbols}")
  endif()
  set(previous "")
  set(previous_name "")
  string(REPLACE " " ";" expected "${expected}")
  foreach(function IN LISTS expected)
    if(NOT symbols MATCHES "([0-9a-f]+) T ${function}\\(int\\)")
      message(FATAL_ERROR "${name}: the program has no ${function}:\n${symbols}")
    endif()
    # Sixteen hex digits each: their text sorts as their values do.
    set(address "${CMAKE_MATCH_1}")
    if(previous AND NOT address STRGREATER previous)
      message(FATAL_ERROR "${name}: ${function} (${address}) does not come after "
                          "${previous_name} (${previous}):\n${symbols}")
    endif()
    set(previous "${address}")
    set(previous_name "${function}")
  endforeach()
endforeach()

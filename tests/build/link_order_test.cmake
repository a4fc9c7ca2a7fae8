# The link-order check in a made-up project built as the tree is: two libraries whose folders
# the top CMakeLists lists as low, then high. High linking low builds; low linking high fails the
# build, naming both, though no file of low includes anything of high.
# Usage: cmake -DSOURCE=<source root> -DWORK=<dir> -DGENERATOR=<generator> -DCXX=<compiler> -P ...
file(REMOVE_RECURSE "${WORK}")
set(tree "${WORK}/tree")
file(MAKE_DIRECTORY "${tree}/cmake" "${tree}/low" "${tree}/high")
file(COPY "${SOURCE}/cmake/ZeltoLibrary.cmake" "${SOURCE}/cmake/check_layers.cmake"
     DESTINATION "${tree}/cmake")
file(WRITE "${tree}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(link_order LANGUAGES CXX)
include(cmake/ZeltoLibrary.cmake)
foreach(area low high)
  add_subdirectory(\${area})
endforeach()
zelto_check_layers()
")
file(WRITE "${tree}/low/CMakeLists.txt" "if(LOW_LINKS_HIGH)
  zelto_library(order_low PRIVATE order_high)
else()
  zelto_library(order_low)
endif()
")
file(WRITE "${tree}/high/CMakeLists.txt" "zelto_library(order_high PUBLIC order_low)\n")
file(WRITE "${tree}/low/low.cpp" "int low_value() { return 1; }\n")
file(WRITE "${tree}/high/high.cpp" "int high_value() { return 2; }\n")

function(build_tree low_links_high out_result out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${tree}" -B "${WORK}/build" -G "${GENERATOR}"
                          "-DCMAKE_CXX_COMPILER=${CXX}" "-DLOW_LINKS_HIGH=${low_links_high}"
                  RESULT_VARIABLE configured OUTPUT_VARIABLE text ERROR_VARIABLE text)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "the made-up project does not configure:\n${text}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build"
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

build_tree(OFF result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "links in the layer order failed the build:\n${text}")
endif()

build_tree(ON result text)
if(result EQUAL 0)
  message(FATAL_ERROR "a link against the layer order built")
endif()
if(NOT text MATCHES "order_low links libraries that come after it in the layer order:[ \n]+order_high")
  message(FATAL_ERROR "the refusal does not name the library and its later link:\n${text}")
endif()

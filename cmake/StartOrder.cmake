# The program's code laid out in the order a start runs it. The kernel maps a file's pages 64 KiB
# around each page a process touches, so a start whose functions lie spread over the whole text
# keeps most of it resident; placed together at its head, they take a few megabytes less.
#
# Every function of the project gets a section of its own, and the program's link places those
# named in desktop/app/start_order.txt (symbol names, one a line, in the order a traced start
# first ran them; written by scripts/trace_start_order) before the rest of the text. A name the
# program no longer has places nothing, and a function missing from the list goes where it went
# before, so a list older than the code costs only some of the gain and never a wrong program;
# without the list the program links as it always did.
#
# ZELTO_TRACE_START builds the program alone, every function of it calling the recorder of first
# calls on entry (scripts/start_order/first_calls.c): the build the tracing step runs.

option(ZELTO_TRACE_START "Build the program to record the order its functions first run in" OFF)
set(ZELTO_START_ORDER_FILE "${CMAKE_SOURCE_DIR}/desktop/app/start_order.txt")

if(ZELTO_TRACE_START)
  if(ZELTO_SANITIZE OR ZELTO_TESTS OR ZELTO_BUILD_BENCH)
    message(FATAL_ERROR "ZELTO_TRACE_START builds the program alone: configure it with "
                        "-DZELTO_TESTS=OFF -DZELTO_BUILD_BENCH=OFF and without ZELTO_SANITIZE")
  endif()
  add_library(zelto_first_calls STATIC "${CMAKE_SOURCE_DIR}/scripts/start_order/first_calls.c")
  add_compile_options(-finstrument-functions)
  # Every program of the tree then calls the recorder, the build's own tools too.
  link_libraries(zelto_first_calls)
elseif(NOT ZELTO_SANITIZE)
  add_compile_options(-ffunction-sections)
endif()
# SQLCipher's target comes before this file; the start runs much of it.
if(TARGET zelto_sqlcipher AND NOT ZELTO_SANITIZE)
  if(ZELTO_TRACE_START)
    target_compile_options(zelto_sqlcipher PRIVATE -finstrument-functions)
  else()
    target_compile_options(zelto_sqlcipher PRIVATE -ffunction-sections)
  endif()
endif()

# Links `target` with its functions in the start's order, where the build has the list.
function(zelto_link_in_start_order target)
  file(GLOB order_file CONFIGURE_DEPENDS "${ZELTO_START_ORDER_FILE}")
  if(ZELTO_SANITIZE OR ZELTO_TRACE_START OR NOT order_file)
    return()
  endif()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_start_order.ld")
  add_custom_command(
    OUTPUT "${script}"
    COMMAND "${CMAKE_COMMAND}" "-DORDER=${order_file}" "-DOUT=${script}"
            -P "${CMAKE_SOURCE_DIR}/cmake/start_order_script.cmake"
    DEPENDS "${order_file}" "${CMAKE_SOURCE_DIR}/cmake/start_order_script.cmake"
    COMMENT "Writing the link order of ${target}'s start"
    VERBATIM)
  add_custom_target(${target}_start_order DEPENDS "${script}")
  add_dependencies(${target} ${target}_start_order)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
  target_link_options(${target} PRIVATE "LINKER:-T,${script}")
endfunction()

# One static library per source folder, and the checks that keep the layers.
#
# A library's links are the layer graph. The project's headers it may include are its own, those
# of the libraries it links, and those that they pass on through PUBLIC links; every other header
# of a project library fails the build. Tests may include anything. The FLOOR library (base/)
# may link no library of ours at all.
#
# The layer order is the order in which the libraries are defined, that is the order the
# CMakeLists list their folders in: a library links only libraries defined before it, so a link
# against that order fails the build too, before any include needs it.

function(zelto_library name)
  cmake_parse_arguments(ARG "FLOOR" "" "PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.hpp")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
  endforeach()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES ZELTO_FOLDER "${folder}"
                                           ZELTO_FILES "${sources};${headers}"
                                           ZELTO_FLOOR "${ARG_FLOOR}")
  set_property(GLOBAL APPEND PROPERTY ZELTO_LIBRARIES ${name})
endfunction()

# The folders whose headers a library linking `links` reaches: those of each linked library and,
# recursively, of its PUBLIC links (PRIVATE links show as $<LINK_ONLY:...> and pass nothing on).
function(_zelto_reached_folders links out_var)
  set(folders)
  foreach(link IN LISTS links)
    if(TARGET "${link}")
      get_target_property(folder ${link} ZELTO_FOLDER)
      if(folder)
        get_target_property(passed_on ${link} INTERFACE_LINK_LIBRARIES)
        _zelto_reached_folders("${passed_on}" passed)
        list(APPEND folders "${folder}" ${passed})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out_var} "${folders}" PARENT_SCOPE)
endfunction()

# Call once, after every library is defined: each library's includes and links are checked
# before it compiles, and again whenever one of its files changes.
function(zelto_check_layers)
  get_property(libraries GLOBAL PROPERTY ZELTO_LIBRARIES)
  set(known)
  foreach(lib IN LISTS libraries)
    get_target_property(folder ${lib} ZELTO_FOLDER)
    list(APPEND known "${folder}")
  endforeach()
  set(earlier)
  foreach(lib IN LISTS libraries)
    get_target_property(folder ${lib} ZELTO_FOLDER)
    get_target_property(files ${lib} ZELTO_FILES)
    get_target_property(links ${lib} LINK_LIBRARIES)
    _zelto_reached_folders("${links}" reached)
    get_target_property(floor ${lib} ZELTO_FLOOR)
    if(floor AND reached)
      message(FATAL_ERROR "${lib} is the floor and links nothing of ours, yet reaches: ${reached}")
    endif()
    set(allowed "${folder}" ${reached})
    # Its own links to libraries of ours, PUBLIC or PRIVATE.
    set(linked)
    foreach(link IN LISTS links)
      if(link IN_LIST libraries)
        list(APPEND linked "${link}")
      endif()
    endforeach()
    set(rules "${CMAKE_BINARY_DIR}/layers/${lib}.cmake")
    set(stamp "${CMAKE_BINARY_DIR}/layers/${lib}.checked")
    # Written only when it changes, so a new configure does not rerun every check.
    file(CONFIGURE OUTPUT "${rules}" CONTENT "set(LIBRARY \"${lib}\")
set(KNOWN \"${known}\")
set(ALLOWED \"${allowed}\")
set(FILES \"${files}\")
set(LINKED \"${linked}\")
set(EARLIER \"${earlier}\")
")
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND "${CMAKE_COMMAND}" "-DRULES=${rules}" "-DSTAMP=${stamp}"
              -P "${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake"
      DEPENDS ${files} "${rules}" "${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake"
      COMMENT "Checking the includes and links of ${lib} against the layers"
      VERBATIM)
    add_custom_target(${lib}_layers DEPENDS "${stamp}")
    add_dependencies(${lib} ${lib}_layers)
    list(APPEND earlier "${lib}")
  endforeach()
endfunction()

# Fails when a library includes a project header its links do not reach, or links a library of
# ours that comes after it in the layer order (the order the CMakeLists define the libraries in).
# Usage: cmake -DRULES=<library's rules file> -DSTAMP=<file touched on success> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
include("${RULES}")
set(wrong)
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    get_filename_component(folder "${header}" DIRECTORY)
    if(folder IN_LIST KNOWN AND NOT folder IN_LIST ALLOWED)
      list(APPEND wrong "  ${file}: ${header}")
    endif()
  endforeach()
endforeach()
# A link to a later library is refused even while nothing includes its headers: it is what lets
# two features grow into each other.
set(later)
foreach(link IN LISTS LINKED)
  if(NOT link IN_LIST EARLIER)
    list(APPEND later "  ${link}")
  endif()
endforeach()
set(text)
if(wrong)
  list(JOIN wrong "\n" listed)
  string(APPEND text "${LIBRARY} includes headers of libraries it does not link (a higher layer, "
                     "or a missing link):\n${listed}\n")
endif()
if(later)
  list(JOIN later "\n" listed)
  string(APPEND text "${LIBRARY} links libraries that come after it in the layer order:\n"
                     "${listed}\n")
endif()
if(text)
  message(FATAL_ERROR "${text}")
endif()
file(TOUCH "${STAMP}")

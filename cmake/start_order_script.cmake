# Writes the linker script that places the functions a start runs, in its order, ahead of the
# rest of the program's text, from the list of their symbol names (one a line).
# Usage: cmake -DORDER=<start_order.txt> -DOUT=<script.ld> -P start_order_script.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${ORDER}" names)
set(body)
set(line 0)
foreach(name IN LISTS names)
  math(EXPR line "${line} + 1")
  # A symbol's name as the compiler writes it; anything else would be read as script.
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_.$]*$")
    message(FATAL_ERROR "${ORDER}:${line} is not a symbol name")
  endif()
  # The function's own section, and those of the copies the optimiser made of it
  # (name.constprop.0, name.isra.0, name.part.0 and the like).
  string(APPEND body "    *(.text.${name} .text.${name}.*)\n")
endforeach()
# Its own output section just before the text: INSERT keeps the linker's default script for all
# the rest.
file(WRITE "${OUT}.part" "/* Made by cmake/start_order_script.cmake from ${ORDER}. */
SECTIONS
{
  .text.start_order :
  {
${body}  }
}
INSERT BEFORE .text;
")
file(RENAME "${OUT}.part" "${OUT}")

# Writes the tray images into a C++ source as byte arrays, so the program carries them.
# Usage: cmake -DOUT=<file.cpp> -DPLAIN=<png> -DUNREAD=<png> -P embed_images.cmake
function(byte_array file name out_var)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Twelve bytes a line keeps the generated file readable.
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
         bytes "${bytes}")
  string(REGEX REPLACE "\n    $" "" bytes "${bytes}")
  set(${out_var} "constexpr std::array<std::uint8_t, ${size}> ${name} = {\n    ${bytes}\n}" PARENT_SCOPE)
endfunction()

byte_array("${PLAIN}" plain_png plain)
byte_array("${UNREAD}" unread_png unread)
file(WRITE "${OUT}.tmp" "// Generated from desktop/tray/icons at build time; do not edit.
#include \"desktop/tray/tray_images.hpp\"

#include <array>

namespace zelto::desktop {
namespace {

${plain};

${unread};

}  // namespace

std::span<const std::uint8_t> tray_plain_png() { return plain_png; }
std::span<const std::uint8_t> tray_unread_png() { return unread_png; }

}  // namespace zelto::desktop
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")

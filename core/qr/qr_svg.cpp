/*
 * Draws a text as a QR code in SVG. The encoder's symbol is held by a smart pointer, turned into
 * one path of dark squares over a white background, and can then be wrapped as a base64 data URI.
 * The SVG holds only the drawn modules, not the text itself, so nothing in it needs escaping.
 */
#include "core/qr/qr_svg.hpp"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "core/base/base64.hpp"

namespace zelto::core {

namespace {

constexpr int quiet_modules = 4;
constexpr int least_image_units = 200;

struct QrcodeFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};
using Symbol = std::unique_ptr<QRcode, QrcodeFree>;

std::string encoder_reason(int error) {
  if (error == ERANGE) return "text too long for a version 40 symbol at level M";
  if (error == EINVAL) return "text refused by the encoder";
  if (error == ENOMEM) return "out of memory";
  return std::strerror(error);
}

std::string svg_of(const QRcode& symbol) {
  const int modules = symbol.width;
  const int span = modules + 2 * quiet_modules;
  // The division rounds up, so the image is at least least_image_units wide with a whole number of
  // units per module. A version 1 symbol has 21 modules: span 29, (200 + 28) / 29 = 7, width 203.
  // Version 40 has 177: span 185, module size 2, width 370.
  const int module_size = std::max(1, (least_image_units + span - 1) / span);
  const std::string width = std::to_string(span * module_size);
  const std::string size = std::to_string(module_size);

  std::string svg = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  svg += R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width=")" + width +
         R"(" height=")" + width + R"(" viewBox="0 0 )" + width + " " + width +
         R"(" shape-rendering="crispEdges">)";
  svg += R"(<path d="M0 0h)" + width + "v" + width + R"(H0z" fill="#fff"/>)";
  svg += R"(<path fill="#000" d=")";
  for (int row = 0; row < modules; ++row) {
    for (int column = 0; column < modules; ++column) {
      // Bit 0 of each module's byte is its colour; the other bits describe its role.
      if ((symbol.data[row * modules + column] & 1) == 0) continue;
      // One closed square per dark module, shifted by the quiet zone. With a module size of 7, row
      // 0 and column 0 give M28 28h7v7h-7z.
      svg += "M" + std::to_string((column + quiet_modules) * module_size) + " " +
             std::to_string((row + quiet_modules) * module_size) + "h" + size + "v" + size + "h-" +
             size + "z";
    }
  }
  svg += R"("/></svg>)";
  return svg;
}

}  // namespace

CoreResult<std::string> qr_svg_document(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) {
    return fail(CoreError::protocol("qr: text holds a NUL byte"));
  }
  // The encoder takes a NUL-terminated string, which a string_view need not be.
  const std::string terminated(text);
  // Cleared so that the reason given for a null result cannot be left over from an earlier call.
  errno = 0;
  // Version 0 asks for the smallest symbol; the 8-bit hint keeps the bytes as they are where
  // no shorter mode fits, and case-sensitive keeps letters from being upper-cased.
  Symbol symbol(QRcode_encodeString(terminated.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
  if (!symbol) return fail(CoreError::protocol("qr: " + encoder_reason(errno)));
  return svg_of(*symbol);
}

CoreResult<std::string> qr_svg_data_uri(std::string_view text) {
  auto svg = qr_svg_document(text);
  if (!svg) return fail(std::move(svg).error());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(svg->data());
  return "data:image/svg+xml;base64," + base64_encode(std::span(bytes, svg->size()));
}

}  // namespace zelto::core

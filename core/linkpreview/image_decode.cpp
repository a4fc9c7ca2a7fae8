/*
 * Chooses a decoder by the data's leading bytes alone and passes its result on unchanged. Data
 * with no known signature gives none before a decoder sees it.
 */
#include "core/linkpreview/image_decode.hpp"

namespace zelto::linkpreview {
namespace {

// The length test comes first because substr throws when its start lies past the end.
bool starts_with(std::string_view data, std::string_view signature, std::size_t at = 0) {
  return data.size() >= at + signature.size() && data.substr(at, signature.size()) == signature;
}

}  // namespace

std::optional<ImageFormat> image_format_of(std::string_view data) {
  using namespace std::string_view_literals;
  if (starts_with(data, "\x89PNG\r\n\x1a\n"sv)) return ImageFormat::png;
  if (starts_with(data, "\xff\xd8\xff"sv)) return ImageFormat::jpeg;
  if (starts_with(data, "GIF87a"sv) || starts_with(data, "GIF89a"sv)) return ImageFormat::gif;
  // Bytes 4 to 7 hold the RIFF size and are skipped; RIFF alone would also match other containers,
  // such as WAV.
  if (starts_with(data, "RIFF"sv) && starts_with(data, "WEBP"sv, 8)) return ImageFormat::webp;
  return std::nullopt;
}

std::optional<RgbaPixels> image_decode(std::string_view data) {
  const auto format = image_format_of(data);
  if (!format) return std::nullopt;
  switch (*format) {
    case ImageFormat::png:
      return image_decode_png(data);
    case ImageFormat::jpeg:
      return image_decode_jpeg(data);
    case ImageFormat::gif:
      return image_decode_gif(data);
    case ImageFormat::webp:
      return image_decode_webp(data);
  }
  return std::nullopt;
}

}  // namespace zelto::linkpreview

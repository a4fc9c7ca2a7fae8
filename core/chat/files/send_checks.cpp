/*
 * Turns a staged file into the checked form that the upload works from, and trims and measures
 * captions. The name is cleaned first, because the limits are checked against the cleaned name and
 * the content type is derived from it. Refusals come back as local API errors, with no request
 * made.
 */
#include "core/chat/files/send_checks.hpp"

#include "base/utf8_valid.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/text_trim.hpp"
#include "core/chat/client/text_length.hpp"
#include "core/transfer/file_checks.hpp"
#include "core/transfer/source_file_ops.hpp"

namespace zelto::chat {
namespace {

constexpr std::size_t max_name_chars = 255;
constexpr std::size_t max_caption_chars = 4'000;

// The C0 range, DEL and the C1 range, 0x80 to 0x9f.
bool is_control(char32_t c) { return c <= 0x1f || (c >= 0x7f && c <= 0x9f); }

}  // namespace

std::string files_clean_name(std::string_view staged_name, core::UploadKind kind) {
  // Both separators count, on whatever platform the name came from: "a/b\c.txt" gives "c.txt". A
  // name that ends in a separator becomes empty and gets the fallback below.
  if (auto slash = staged_name.find_last_of("/\\"); slash != std::string_view::npos) {
    staged_name.remove_prefix(slash + 1);
  }
  std::string kept;
  for (std::size_t pos = 0; pos < staged_name.size();) {
    const base::Utf8Sequence sequence = base::utf8_decode_at(staged_name, pos);
    // Malformed input decodes with length 0. Stepping at least one byte keeps the loop moving, and
    // that byte is kept as it is.
    const std::size_t length = std::max<std::size_t>(sequence.length, 1);
    if (sequence.length == 0 || !is_control(sequence.code_point))
      kept.append(staged_name.substr(pos, length));
    pos += length;
  }
  // Trimmed after the control characters are out, so white space that stood behind one at either
  // end goes too.
  std::string name(core::trim_white_space(kept));
  if (name.empty() || name == "." || name == "..") {
    name = kind == core::UploadKind::voice ? "voice.m4a" : "file";
  }
  return text_first_scalars(name, max_name_chars);
}

core::CoreResult<core::CheckedFile> files_check_for_send(const core::UploadLimits& limits,
                                                         FileToSend file, core::UploadKind kind,
                                                         std::optional<std::uint32_t> duration_ms) {
  auto size = core::transfer_stat_file(file.source);
  if (!size) return core::fail(std::move(size).error());
  std::string name = files_clean_name(file.name, kind);
  const bool voice = kind == core::UploadKind::voice;
  if (auto refused = core::file_check_limits(limits, name, *size, voice)) {
    return core::fail(core::CoreError::api_local(core::file_refusal_code(*refused)));
  }
  // A voice note without a duration is refused; both bounds themselves are allowed.
  if (voice &&
      (!duration_ms || *duration_ms < limits.min_voice_ms || *duration_ms > limits.max_voice_ms)) {
    return core::fail(core::CoreError::api_local(core::codes::voice_duration_invalid));
  }
  core::CheckedFile checked;
  // Has to come before the name is moved away on the next statement.
  checked.content_type = core::files_content_type_for_name(name);
  checked.name = std::move(name);
  checked.size = *size;
  checked.kind = kind;
  if (voice) checked.duration_ms = duration_ms;
  checked.source = std::move(file.source);
  return checked;
}

core::CoreResult<std::string> caption_check(std::optional<std::string_view> caption) {
  std::string trimmed(core::trim_white_space(caption.value_or("")));
  // Counted after trimming, in scalars and not bytes; exactly 4,000 pass. A missing caption
  // succeeds as an empty string.
  if (text_scalar_count(trimmed) > max_caption_chars) {
    return core::fail(core::CoreError::api_local(core::codes::message_too_long));
  }
  return trimmed;
}

}  // namespace zelto::chat

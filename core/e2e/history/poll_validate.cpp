/*
 * Checks a new poll in a fixed order and returns the code of the first rule it breaks. Count and
 * lengths are tested before the search for repeats, so the ICU lower-casing runs on at most 12
 * options of at most 100 code points each.
 */
#include "core/e2e/history/poll_validate.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <vector>

#include "core/base/error_codes.hpp"

namespace zelto::e2e {

namespace {

// Code points of UTF-8 text: the bytes that do not continue a character.
std::size_t chars_of(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Continuation bytes have the form 10xxxxxx. "é" is C3 A9 in UTF-8: A9 masked with C0 is 80
    // and is skipped, C3 is counted, so the length is 1.
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

std::string lower_case(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  // The root locale keeps the result the same whatever language the computer is set to; Turkish
  // rules, for one, lower-case "I" to a dotless letter.
  unicode.toLower(icu::Locale::getRoot());
  std::string lowered;
  unicode.toUTF8String(lowered);
  return lowered;
}

core::CoreResult<void> refuse(std::string_view code) {
  return core::fail(core::CoreError::api_local(code));
}

}  // namespace

core::CoreResult<void> poll_validate(std::string_view question,
                                     std::span<const std::string> options) {
  if (question.empty() || chars_of(question) > poll_question_max_chars) {
    return refuse(core::codes::poll_question_invalid);
  }
  if (options.size() < poll_options_min || options.size() > poll_options_max) {
    return refuse(core::codes::poll_options_count);
  }
  for (const std::string& option : options) {
    if (chars_of(option) > poll_option_max_chars) return refuse(core::codes::poll_option_too_long);
  }
  std::vector<std::string> lowered;
  lowered.reserve(options.size());
  for (const std::string& option : options) lowered.push_back(lower_case(option));
  // `adjacent_find` sees only neighbours, so equal entries must first be brought together: "Yes",
  // "No", "yes" becomes "no", "yes", "yes" and is refused. The sorted list is a copy, and the
  // poll's own order stays.
  std::sort(lowered.begin(), lowered.end());
  if (std::adjacent_find(lowered.begin(), lowered.end()) != lowered.end()) {
    return refuse(core::codes::poll_options_repeat);
  }
  return {};
}

}  // namespace zelto::e2e

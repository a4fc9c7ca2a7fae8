#pragma once
// The checks of a new poll before anything of it is encrypted or sent: the client's own, so a
// refused poll never reaches the server. Lengths count Unicode characters (code points), not
// bytes.

#include <span>
#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::e2e {

inline constexpr std::size_t poll_question_max_chars = 300;
inline constexpr std::size_t poll_options_min = 2;
inline constexpr std::size_t poll_options_max = 12;
inline constexpr std::size_t poll_option_max_chars = 100;

// The caller has trimmed the question and every option of white space. The first check that
// fails answers, as a local refusal (status 400, no request id): "poll.question_invalid" (empty
// or too long), "poll.options_count", "poll.option_too_long" (the first such option; empty ones
// pass), "poll.options_repeat" (two options equal once lower-cased by the full Unicode mapping).
core::CoreResult<void> poll_validate(std::string_view question,
                                     std::span<const std::string> options);

}  // namespace zelto::e2e

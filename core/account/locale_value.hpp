#pragma once
// The person's language as a command argument: "ar" or "en" (exactly), or an object whose one
// key is one of them with the value null. Anything else is refused before anything is sent.

#include <string_view>

#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"
#include "core/records/me.hpp"

namespace zelto::core {

// `json_text` is the argument's value as JSON text.
Result<Locale, json::ReadError> locale_from_value(std::string_view json_text);

}  // namespace zelto::core

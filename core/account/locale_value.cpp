/*
 * Reads the whole argument as one JSON document holding a Locale.
 */
#include "core/account/locale_value.hpp"

namespace zelto::core {

Result<Locale, json::ReadError> locale_from_value(std::string_view json_text) {
  return json::read_document<Locale>(json_text);
}

}  // namespace zelto::core

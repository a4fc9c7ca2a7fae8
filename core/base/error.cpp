/*
 * Reads text out of an error by visiting its variant: message gives the log text and err_code the
 * dotted code, while err_from_code goes the other way and wraps a code in an error.
 */
#include "core/base/error.hpp"

#include "base/overloaded.hpp"
#include "core/base/error_codes.hpp"

namespace zelto::core {

std::string_view CoreError::message() const {
  // The return types are written out so that the lambdas give views into the error; a deduced type
  // would be a string copy. A variant added later falls to the last lambda and has an empty
  // message.
  return std::visit(base::Overloaded{
                        [](const Protocol& e) -> std::string_view { return e.message; },
                        [](const Storage& e) -> std::string_view { return e.message; },
                        [](const BadConfig& e) -> std::string_view { return e.message; },
                        [](const auto&) -> std::string_view { return {}; },
                    },
                    variant_);
}

std::string_view err_code(const CoreError& error) {
  // There is no catch-all here, so a new variant does not compile until it is given a code.
  return std::visit(base::Overloaded{
                        [](const CoreError::Api& e) -> std::string_view { return e.code; },
                        [](const CoreError::Offline&) { return codes::network_offline; },
                        [](const CoreError::Timeout&) { return codes::network_timeout; },
                        [](const CoreError::Tls&) { return codes::network_tls; },
                        [](const CoreError::Protocol&) { return codes::client_protocol; },
                        [](const CoreError::Storage&) { return codes::client_storage; },
                        [](const CoreError::BadConfig&) { return codes::client_config; },
                        [](const CoreError::WrongState&) { return codes::client_wrong_state; },
                        [](const CoreError::Coded& e) -> std::string_view { return e.code; },
                    },
                    error.variant());
}

// The result holds no status, so a check that looks for Api does not match it, even when the code
// was first read from an Api error.
CoreError err_from_code(std::string_view code) { return CoreError::Coded{std::string(code)}; }

}  // namespace zelto::core

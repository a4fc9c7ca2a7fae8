#pragma once
// The engine's own steps over the group encryption client keep the client's error as it came
// (a caller may tell its kind apart) in the core's result type, until the step's caller turns
// it into a core error.

#include "chat-e2e/formats/e2e_error.hpp"
#include "core/base/error.hpp"

namespace zelto::e2e {

template <class T>
using ClientStep = core::Result<T, chat_e2e::E2eError>;

// The failure of a client result, as a step's failure.
template <class R>
core::Unexpected<chat_e2e::E2eError> client_failure(const R& result) {
  return core::fail(chat_e2e::E2eError(result.error()));
}

}  // namespace zelto::e2e

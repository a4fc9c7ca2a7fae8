#pragma once
// Results of the client's operations: a value or an `E2eError`.

#include "base/result.hpp"
#include "chat-e2e/formats/e2e_error.hpp"

namespace zelto::chat_e2e {

template <class T>
using E2eResult = base::Result<T, E2eError>;
using E2eStatus = base::Result<void, E2eError>;
using base::fail;

}  // namespace zelto::chat_e2e

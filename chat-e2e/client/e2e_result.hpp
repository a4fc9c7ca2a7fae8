#pragma once
// Results of the client's operations: a value or an `E2eError`.

#include "chat-e2e/client/e2e_error.hpp"
#include "chat-e2e/crypto/result.hpp"

namespace zelto::chat_e2e {

template <class T>
using E2eResult = crypto::Result<T, E2eError>;
using E2eStatus = crypto::Status<E2eError>;

}  // namespace zelto::chat_e2e

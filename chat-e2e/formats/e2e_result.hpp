#pragma once
// Results of the client's operations: a value or an `E2eError`.

#include "chat-e2e/crypto/result.hpp"
#include "chat-e2e/formats/e2e_error.hpp"

namespace zelto::chat_e2e {

template <class T>
using E2eResult = crypto::Result<T, E2eError>;
using E2eStatus = crypto::Status<E2eError>;

}  // namespace zelto::chat_e2e

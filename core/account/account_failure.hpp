#pragma once
// A failed result made outside the coroutine that returns it: g++ 12 warns falsely about an
// error moved into a coroutine frame.

#include <utility>

#include "core/base/error.hpp"

namespace zelto::core {

template <class T>
CoreResult<T> account_failure(CoreError error) {
  return fail(std::move(error));
}

}  // namespace zelto::core

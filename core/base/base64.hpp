#pragma once
// The floor's base64 (base/base64.hpp), under the core's names.

#include "base/base64.hpp"

namespace zelto::core {

using base::base64_decode;
using base::base64_encode;

}  // namespace zelto::core

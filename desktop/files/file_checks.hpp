#pragma once
// The checks every file meets before it is staged, uploaded or sent are the core's: its
// extension, whether that extension is blocked, and its size against the upload limits.

#include "core/transfer/file_checks.hpp"

namespace zelto::desktop {

using core::file_check_limits;
using core::file_ext_in_list;
using core::file_ext_of_name;
using core::file_refusal_code;
using core::FileRefusal;

}  // namespace zelto::desktop

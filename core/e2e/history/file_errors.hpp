#pragma once
// The errors of the encrypted-file code: a local file that cannot be read or written, a file
// whose encrypted form is damaged, and an upload that failed.

#include <string>
#include <system_error>

#include "chat-e2e/formats/e2e_error.hpp"
#include "core/base/error.hpp"
#include "core/transfer/transfer_error.hpp"

namespace zelto::e2e {

// "e2e.file", after the warning "e2e file" with the I/O error's text.
core::CoreError e2e_file_read_error(const std::error_code& error);

// The file reader's damage: malformed "encrypted file" with this detail. A segment that fails
// its authentication is "changed, reordered or cut short".
chat_e2e::E2eError e2e_file_error_reordered();
chat_e2e::E2eError e2e_file_error(std::string detail);

// What the page is told of a failed upload: a rate limit as "rate_limited" (429, the wait
// dropped), an offset the server does not share as "client.protocol" ("upload out of step"), a
// gone upload as "e2e.file"; any other error as it is.
core::CoreError e2e_file_upload_error(core::TransferError error);

}  // namespace zelto::e2e

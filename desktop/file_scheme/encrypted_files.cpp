#include "desktop/file_scheme/encrypted_files.hpp"

namespace zelto::desktop {

boost::asio::awaitable<core::CoreResult<EncryptedCopy>> e2e_chat_file_fetch(const ReadyCore&,
                                                                            core::Uuid) {
  co_return EncryptedCopy{NotEncryptedFile{}};
}

bool e2e_file_known(const ReadyCore&, const core::Uuid&) { return false; }

std::optional<std::string> e2e_local_stored_file(const ReadyCore&, const core::Uuid&) {
  return std::nullopt;
}

}  // namespace zelto::desktop

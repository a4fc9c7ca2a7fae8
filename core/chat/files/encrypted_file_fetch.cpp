#include "core/chat/files/encrypted_file_fetch.hpp"

namespace zelto::chat {

boost::asio::awaitable<EncryptedFileFetch> e2e_chat_file_fetch(CoreClient&, Uuid) {
  co_return NotEncryptedFile{};
}

}  // namespace zelto::chat

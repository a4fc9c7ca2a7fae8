#include "chat-e2e/formats/link_moved_page.hpp"

#include <string>

#include "base/base64.hpp"

namespace zelto::chat_e2e {

namespace {

E2eError refused(std::string detail) {
  return E2eError::malformed("history page", std::move(detail));
}

}  // namespace

E2eStatus moved_page_admit(MovedPage& page) {
  if (page.items.size() > moved_page_max_items) {
    return fail(refused(std::to_string(page.items.size()) + " items"));
  }
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    const MovedMessage& item = page.items[i];
    if (item.deleted) continue;
    if (!item.body) return fail(refused("items[" + std::to_string(i) + "] has no body"));
    // Decoded into wiped memory and dropped: the step that stores the page decodes it again.
    if (!base::base64_decode_secret(*item.body)) {
      return fail(refused("items[" + std::to_string(i) + "]: the body is not strict base64"));
    }
  }
  // Only once the whole page is admitted, so a refused page is left as it came.
  for (MovedMessage& item : page.items) {
    if (item.deleted) item.body.reset();
  }
  return {};
}

}  // namespace zelto::chat_e2e

#pragma once
// What the new device of a link requires of a whole history page before it stores any of it.

#include <cstddef>

#include "chat-e2e/formats/e2e_result.hpp"
#include "chat-e2e/formats/link_moved.hpp"

namespace zelto::chat_e2e {

// The most items one page may carry; the old device cuts its pages to it.
constexpr std::size_t moved_page_max_items = 5000;

// At most `moved_page_max_items` items, and every item that is not deleted carries a body in
// strict standard base64 (padding present and canonical, unused trailing bits zero). A deleted
// item keeps no body, whatever it came with: its body is dropped here. A refusal is the malformed
// error of "history page", naming the item by its position only; the link step answers it as a
// broken link and stores nothing of the page.
E2eStatus moved_page_admit(MovedPage& page);

}  // namespace zelto::chat_e2e

#pragma once
// The texts a link's context hash is made of, held for as long as the exchange needs them.

#include <string>

#include "chat-e2e/formats/link_context.hpp"
#include "core/base/uuid.hpp"

namespace zelto::e2e {

// The link, the person and the new device, each as lower-case hyphenated UUID text; both
// devices make it the same way, the old one from the link's `new_device_id`.
class LinkContextText {
 public:
  LinkContextText(core::Uuid link_id, core::Uuid user_id, core::Uuid new_device_id);

  // Views into this object.
  chat_e2e::LinkContext view() const { return {link_id_, user_id_, new_device_id_}; }

 private:
  std::string link_id_;
  std::string user_id_;
  std::string new_device_id_;
};

}  // namespace zelto::e2e

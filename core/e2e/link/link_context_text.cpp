/*
 * Turns the three ids into owned strings, so that `view()` has text to point at.
 */
#include "core/e2e/link/link_context_text.hpp"

namespace zelto::e2e {

LinkContextText::LinkContextText(core::Uuid link_id, core::Uuid user_id, core::Uuid new_device_id)
    : link_id_(link_id.to_string()),
      user_id_(user_id.to_string()),
      new_device_id_(new_device_id.to_string()) {}

}  // namespace zelto::e2e

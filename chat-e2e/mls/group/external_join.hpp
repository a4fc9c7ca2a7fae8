#pragma once
// Joining a group from outside by an external commit (RFC 9420 section 12.4.3.2): from a
// GroupInfo the joiner learns the tree and the external public key; the KEM output it sends in
// an ExternalInit proposal gives both sides the init secret of the next epoch, and its path
// gives the joiner's leaf and the commit secret.

#include "chat-e2e/mls/group/group.hpp"

namespace zelto::mls {

// The exporter label the external init secret is taken under.
constexpr std::string_view external_init_label = "MLS 1.0 external init secret";

struct ExternalJoin {
  MLSMessage commit;  // the public message to send the group
  Group group;        // to keep once the commit was accepted, at the epoch it makes
};

}  // namespace zelto::mls

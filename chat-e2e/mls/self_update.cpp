// A member's own update: an empty commit whose path replaces its leaf key and the keys above it.

#include "chat-e2e/mls/group.hpp"

namespace zelto::mls {

Result<const PendingCommit*> Group::commit_update(crypto::RandomSource& random) {
  return commit({}, {}, random);
}

}  // namespace zelto::mls

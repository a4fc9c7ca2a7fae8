// A member's own update: an empty commit whose path replaces its leaf key and the keys above it.

#include "chat-e2e/mls/group/group.hpp"

namespace zelto::mls {

Result<const PendingCommit*> Group::commit_update(base::RandomSource& random) {
  // No key package whose lifetime the time would be checked against.
  return commit({}, 0, random);
}

}  // namespace zelto::mls

#pragma once
// What the account clean-up asks of the end-to-end engine, which lives above the session: forget
// the account's encryption state at once. It must not wait for the engine, which may be in the
// middle of a server request; an engine in use is only marked, and dropped by its next user.

namespace zelto::core {

class E2eHolder {
 public:
  virtual ~E2eHolder() = default;
  // Never fails and never waits.
  virtual void forget() = 0;
};

}  // namespace zelto::core

/*
 * Accepts a record argument by its JSON kind alone, object or array, then skips it without keeping
 * anything.
 */
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

core::json::Status read_json(core::json::Reader& r, RecordLater&) {
  const core::json::Kind kind = r.peek();
  if (kind != core::json::Kind::object && kind != core::json::Kind::array) {
    return core::fail(r.error("expected an object or an array"));
  }
  return r.skip();
}

}  // namespace zelto::desktop

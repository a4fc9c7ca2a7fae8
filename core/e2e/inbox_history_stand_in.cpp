/*
 * Answers both history calls with the same unavailable error whatever the arguments, so neither a
 * lookup nor a store can be mistaken for an empty history.
 */
#include "core/e2e/inbox_history_stand_in.hpp"

#include "core/e2e/engine_errors.hpp"

namespace zelto::e2e {

core::CoreResult<std::optional<chat_e2e::PolicyTarget>> InboxHistoryStandIn::target_summary(
    const core::Uuid&, const core::Uuid&) {
  return core::fail(core::err_from_code(code_unavailable));
}

core::CoreResult<bool> InboxHistoryStandIn::store(const InboxHistoryItem&) {
  return core::fail(core::err_from_code(code_unavailable));
}

}  // namespace zelto::e2e

#pragma once
// After a person left an encrypted chat, their devices leave its MLS group: the remaining
// members' devices take turns in an order every device computes alike (by device id), the first
// removes at once, each other waits 2 s per place (and up to 999 ms more), catches up with the
// sync and removes only what is still there. The device that made the change acts at once.

#include <cstdint>
#include <memory>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

class EnginePort;

struct DepartedNothing {
  friend bool operator==(const DepartedNothing&, const DepartedNothing&) = default;
};
// Departed devices were found but another device goes first; `turn` is this one's place.
struct DepartedWait {
  std::uint64_t turn = 0;
  friend bool operator==(const DepartedWait&, const DepartedWait&) = default;
};
struct DepartedRemoved {
  std::uint64_t count = 0;
  friend bool operator==(const DepartedRemoved&, const DepartedRemoved&) = default;
};
using DepartedOutcome = std::variant<DepartedNothing, DepartedWait, DepartedRemoved>;

// Under the engine lock, taken here and held across both requests, inside an authorised call:
// the chat's members read from the server become the group's roster; the group's devices whose
// user is no longer a member are removed in one commit, when this device's turn is first or
// `act_now`. An epoch conflict on that commit is a wait at turn 0, so the caller catches up and
// tries once more.
boost::asio::awaitable<core::CoreResult<DepartedOutcome>> e2e_remove_departed_devices(
    chat::CoreClient& client, E2eEngine& engine, core::Uuid chat_id, bool act_now);

// The task of one membership change of a chat: nothing for a chat that is not encrypted or an
// engine that does not open; the chat's group tidied (joined when this device holds none), then
// the departed devices removed, in turn. Logs what failed; answers nothing.
boost::asio::awaitable<void> e2e_members_changed_task(std::shared_ptr<chat::CoreClient> client,
                                                      std::shared_ptr<EnginePort> e2e,
                                                      core::Uuid chat_id, bool act_now);

}  // namespace zelto::e2e

/*
 * Keeps the promise that a command call gets one answer: the sink is the right to answer, moves
 * along with its `Reply`, and is used up by `send`.
 */
#include "desktop/bridge/command_invocation.hpp"

#include <utility>

namespace zelto::desktop {
namespace {

RawJson no_answer_text(const std::string& command) {
  return RawJson::string("Command " + command + " gave no answer");
}

}  // namespace

Reply::Reply(std::string command, Sink sink)
    : command_(std::move(command)), sink_(std::move(sink)) {}

// Exchanged for null because a moved-from `std::function` may still hold its target, and `other`
// would then answer too when destroyed.
Reply::Reply(Reply&& other) noexcept
    : command_(std::move(other.command_)), sink_(std::exchange(other.sink_, nullptr)) {}

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    // The call being overwritten is still owed an answer, so it fails before its sink is lost.
    if (sink_) send(false, no_answer_text(command_));
    command_ = std::move(other.command_);
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

Reply::~Reply() {
  if (sink_) send(false, no_answer_text(command_));
}

void Reply::ok(RawJson value) { send(true, std::move(value)); }

void Reply::fail(RawJson error) { send(false, std::move(error)); }

void Reply::send(bool ok, RawJson value) {
  // Emptied before the call, so a second answer finds no sink and is dropped.
  Sink sink = std::exchange(sink_, nullptr);
  if (sink) sink(ok, std::move(value));
}

std::string unknown_command_text(const std::string& name) {
  return "Command " + name + " not found";
}

}  // namespace zelto::desktop

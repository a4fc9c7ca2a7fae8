/*
 * Holds the parts of a link step that do not depend on the device's role: naming a phase, emptying
 * the queue of sealed frames and judging a silent history move. The queue and the progress time
 * belong to the caller's session, and only the queue is changed here.
 */
#include "core/e2e/link_session.hpp"

#include "core/base/log.hpp"
#include "core/e2e/link_relay.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";
constexpr std::string_view code_link_busy = "e2e.link_busy";

}  // namespace

std::string_view link_phase_name(LinkPhase phase) {
  switch (phase) {
    case LinkPhase::waiting:
      return "waiting";
    case LinkPhase::confirmed:
      return "confirmed";
    case LinkPhase::joining:
      return "joining";
    case LinkPhase::joined:
      return "joined";
    case LinkPhase::moving:
      return "moving";
    case LinkPhase::done:
      return "done";
    case LinkPhase::partial:
      return "partial";
    case LinkPhase::wrong_code:
      return "wrong_code";
    case LinkPhase::ended:
      return "ended";
  }
  // Reached only for a value that is none of the enumerators. With no default case, compilers can
  // warn about a new phase left out of the switch.
  return "ended";
}

boost::asio::awaitable<core::CoreResult<bool>> e2e_link_post_queued(const core::ApiClient& api,
                                                                    std::string_view token,
                                                                    core::Uuid link_id,
                                                                    LinkFrameQueue& outgoing) {
  bool posted = false;
  while (!outgoing.empty()) {
    // The front frame is lent to the request, so it must stay queued until the answer is in. With
    // three frames queued and the relay busy at the second, one is removed, two remain and the
    // result is true.
    auto sent = co_await api_e2e_link_post_frame(api, token, link_id, outgoing.front());
    if (!sent) {
      if (core::err_code(sent.error()) == code_link_busy) co_return posted;
      co_return core::fail(std::move(sent).error());
    }
    outgoing.pop_front();
    posted = true;
  }
  co_return posted;
}

LinkPhase link_silence_phase(const core::Clock& clock, core::Clock::steady_time last_progress_at) {
  const auto now = clock.steady_now();
  // Comparing before subtracting keeps the elapsed time from going negative. Exactly 180 seconds
  // still counts as moving; anything longer is partial, and each such call logs again.
  const auto elapsed = now > last_progress_at ? now - last_progress_at : core::Clock::duration{};
  if (elapsed <= link_silence_limit) return LinkPhase::moving;
  core::log::info(log_target, "the history stopped coming");
  return LinkPhase::partial;
}

}  // namespace zelto::e2e

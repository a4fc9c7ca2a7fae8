// The key service's link relay: the links of an account and the frames its devices pass through
// them. The relay only keeps bytes; what the frames hold is the two devices' business.

#include <algorithm>
#include <charconv>
#include <chrono>

#include <nlohmann/json.hpp>

#include "tests/fake_server/key_service.hpp"
#include "tests/fake_server/server_clock.hpp"

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

// Counted from the link's creation; posting or reading frames does not extend it.
constexpr std::chrono::minutes link_lifetime{10};

// Unknown links, expired links and links of another account all get this one answer.
FakeResponse link_not_found() { return FakeResponse::problem(404, "e2e.link_not_found"); }

// listed_new_device_id, when set, replaces the device id in what is shown. post_link_frame still
// compares against the real new_device_id.
Json link_record(const KeyServiceLink& link) {
  return {{"id", link.id},
          {"new_device_id", link.listed_new_device_id.value_or(link.new_device_id)},
          {"device_name", link.device_name},
          {"platform", link.platform},
          {"answered", link.answered},
          {"created_at", link.created_at},
          {"expires_at", link.expires_at}};
}

// None stands for a missing value, text that is no number and a number beyond 64 bits alike;
// link_frames answers 400 to each.
std::optional<std::int64_t> after_query(const CapturedRequest& request) {
  const auto text = request.query_value("after");
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // from_chars stops at the first character it can't use, so the end check is what refuses "12x"
  // instead of reading it as 12.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

}  // namespace

// Searches every account and ignores expiry, unlike live_link_locked. The pointer leads into the
// account's own list, so use it before that list changes.
KeyServiceLink* KeyServiceState::find_link(const std::string& link_id) {
  for (auto& [user_id, account] : accounts) {
    for (KeyServiceLink& link : account.links) {
      if (link.id == link_id) return &link;
    }
  }
  return nullptr;
}

// A link is expired from the very instant of expires_at on. If either time can't be read, the link
// counts as live.
bool KeyServiceState::expired(const KeyServiceLink& link) const {
  const auto at = server_time_read(now);
  const auto expires = server_time_read(link.expires_at);
  return at && expires && *at >= *expires;
}

// The caller must hold mutex_. The search covers all of the caller's account, so the device that
// opened the link and the ones answering it both find it, while other accounts don't.
KeyServiceLink* KeyService::live_link_locked(const Caller& caller, const std::string& link_id) {
  for (KeyServiceLink& link : state_.account(caller.first).links) {
    if (link.id == link_id) return state_.expired(link) ? nullptr : &link;
  }
  return nullptr;
}

// The calling device becomes the link's new device; the account's other devices then find the link
// through links and answer it with frames.
FakeResponse KeyService::create_link(const Caller& caller) {
  std::lock_guard lock(mutex_);
  KeyServiceAccount& account = state_.account(caller.first);
  KeyServiceLink link;
  link.id = state_.make_id();
  link.new_device_id = caller.second;
  // What the account's device list knows of the caller; a device that has not registered its key
  // yet is known by nothing.
  for (const KeyServiceDevice& device : account.devices) {
    if (device.device_id != caller.second) continue;
    link.device_name = device.name;
    link.platform = device.platform;
  }
  link.created_at = state_.now;
  const auto now = server_time_read(state_.now);
  // With the clock at 12:00 the link ends at 12:10. An unreadable clock text is copied as it is,
  // and expired then never counts the link as ended.
  link.expires_at = now ? server_time_text(*now + link_lifetime) : state_.now;
  account.links.push_back(link);
  return FakeResponse::json(200, link_record(link).dump());
}

FakeResponse KeyService::links(const Caller& caller) {
  std::lock_guard lock(mutex_);
  Json items = Json::array();
  for (const KeyServiceLink& link : state_.account(caller.first).links) {
    // Expired links are hidden here but stay in the account's list.
    if (!state_.expired(link)) items.push_back(link_record(link));
  }
  return FakeResponse::json(200, Json{{"items", items}}.dump());
}

FakeResponse KeyService::delete_link(const Caller& caller, const std::string& link_id) {
  std::lock_guard lock(mutex_);
  // An expired link can't be deleted either: it answers as not found and is left in place. A
  // second delete of the same link gets the same 404.
  if (!live_link_locked(caller, link_id)) return link_not_found();
  std::erase_if(state_.account(caller.first).links,
                [&](const KeyServiceLink& link) { return link.id == link_id; });
  return FakeResponse::empty(204);
}

// Reading removes nothing, so a device may ask again with the same after value and get the frames
// once more.
FakeResponse KeyService::link_frames(const Caller& caller, const std::string& link_id,
                                     const CapturedRequest& request) {
  const auto after = after_query(request);
  if (!after) return FakeResponse::problem(400, "e2e.bad_request");
  std::lock_guard lock(mutex_);
  const KeyServiceLink* link = live_link_locked(caller, link_id);
  if (!link) return link_not_found();
  // These are copies, so the tampering below alters what this one reader receives and leaves the
  // stored frames as they were posted.
  std::vector<KeyServiceLinkFrame> frames;
  for (const KeyServiceLinkFrame& frame : link->frames) {
    // Strictly greater: after=3 begins with frame 4, and after=0 gives everything, as numbering
    // starts at 1. A device isn't sent its own frames, so the seqs it sees may have gaps.
    if (frame.seq > *after && frame.device_id != caller.second) frames.push_back(frame);
  }
  // The hooks run in list order, each on the result of the one before, and after the filter, so
  // they may add frames the filter would have dropped.
  for (const KeyServiceFrameTamper& tamper : link->tampering) tamper(frames, *link);
  Json items = Json::array();
  for (const KeyServiceLinkFrame& frame : frames) {
    items.push_back({{"seq", frame.seq}, {"blob", frame.blob}});
  }
  return FakeResponse::json(200, Json{{"items", items}}.dump());
}

FakeResponse KeyService::post_link_frame(const Caller& caller, const std::string& link_id,
                                         const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  // Text that fails to parse gives a discarded value, which is no object, so this check covers bad
  // JSON too.
  if (!body.is_object() || !body.contains("blob") || !body["blob"].is_string()) {
    return FakeResponse::problem(400, "e2e.bad_request");
  }
  std::lock_guard lock(mutex_);
  KeyServiceLink* link = live_link_locked(caller, link_id);
  if (!link) return link_not_found();
  // Both devices share one numbering: if the new device posts 1 and the other posts 2, the next
  // frame from either is 3.
  const std::int64_t seq = link->frames.empty() ? 1 : link->frames.back().seq + 1;
  link->frames.push_back({seq, body["blob"].get<std::string>(), caller.second});
  // Any frame from a device other than the one that opened the link marks it answered, and nothing
  // here clears the mark again.
  if (caller.second != link->new_device_id) link->answered = true;
  return FakeResponse::json(200, Json{{"seq", seq}}.dump());
}

// The handlers hold the service by reference, so it has to outlive the server's routes.
void install_key_service_link_routes(FakeServer& server, KeyService& service) {
  using Caller = KeyService::Caller;
  const auto route = [&](const std::string& method, const std::string& path, auto work) {
    key_service_route(server, service, method, path, std::move(work));
  };
  // For paths with a star; the text matched by the star, here the link id, reaches the handler as
  // segments[0].
  const auto pattern = [&](const std::string& method, const std::string& path, auto work) {
    key_service_route(server, service, method, path, std::move(work), /*pattern=*/true);
  };
  route("POST", "v1/e2e/links", [&service](const Caller& caller, const CapturedRequest&) {
    return service.create_link(caller);
  });
  route("GET", "v1/e2e/links",
        [&service](const Caller& caller, const CapturedRequest&) { return service.links(caller); });
  pattern("DELETE", "v1/e2e/links/*",
          [&service](const Caller& caller, const CapturedRequest& request) {
            return service.delete_link(caller, request.segments[0]);
          });
  pattern("GET", "v1/e2e/links/*/frames",
          [&service](const Caller& caller, const CapturedRequest& request) {
            return service.link_frames(caller, request.segments[0], request);
          });
  pattern("POST", "v1/e2e/links/*/frames",
          [&service](const Caller& caller, const CapturedRequest& request) {
            return service.post_link_frame(caller, request.segments[0], request);
          });
}

}  // namespace zelto::fake

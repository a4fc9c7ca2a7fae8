/*
 * Answers the sticker and pack requests by checking the caller and the body, then reading or
 * changing the sticker model. Each handler starts with admit, directly or through owned_sticker,
 * and gets either a value to go on with or a finished refusal in `answer`; owned_pack works the
 * same way for ownership. Tests steer single answers through two sets of queues keyed by method
 * and path, one of ready responses and one of holds. The mutex here guards those queues, while
 * packs and pickers sit behind the model's own lock.
 */
#include "tests/fake_server/sticker_routes.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

// The key of both queue maps, such as "PUT v1/stickers/mine/order". The path is that of an actual
// request, with its ids, not a route pattern.
std::string key_of(const std::string& method, const std::string& path) {
  return method + " " + path;
}

// The body's "ids" as texts, or none when it is not an array of strings.
std::optional<std::vector<std::string>> ids_of(const Json& body) {
  // A body that failed to parse comes in as a discarded value, which is_object turns down. The
  // contains check must precede body["ids"], since reading a missing key of a const value is
  // undefined in nlohmann.
  if (!body.is_object() || !body.contains("ids") || !body["ids"].is_array()) return std::nullopt;
  std::vector<std::string> ids;
  for (const Json& id : body["ids"]) {
    if (!id.is_string()) return std::nullopt;
    ids.push_back(id.get<std::string>());
  }
  return ids;
}

// Takes copies, so that sorting leaves the caller's order alone. Repeats count: {a, a, b} does not
// match {a, b}.
bool same_members(std::vector<std::string> a, std::vector<std::string> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// The rest of the code acts on these two words only: a third would neither be listed by
// shared_packs nor be refused as private.
bool is_visibility(const Json& value) {
  return value.is_string() && (value == "private" || value == "shared");
}

}  // namespace

// Calls with the same key queue up: two of them answer the next two such requests, in the order
// given.
void StickerRoutes::fail_next(const std::string& method, const std::string& path,
                              FakeResponse response) {
  std::lock_guard lock(mutex_);
  failures_[key_of(method, path)].push_back(std::move(response));
}

void StickerRoutes::hold_next(const std::string& method, const std::string& path,
                              std::shared_ptr<FakeHold> hold) {
  std::lock_guard lock(mutex_);
  holds_[key_of(method, path)].push_back(std::move(hold));
}

// A scripted response comes before the bearer check, so it is given whatever token the request
// carries. It also passes through held, so fail_next and hold_next for one request combine into a
// held-back refusal. The inner block gives up the lock before the chat model is asked for the
// user.
std::optional<std::string> StickerRoutes::admit(const CapturedRequest& request,
                                                FakeResponse& answer) {
  {
    std::lock_guard lock(mutex_);
    auto scripted = failures_.find(key_of(request.method, request.decoded_path.substr(1)));
    // Used-up queues stay in the map, so finding the key is not enough: front() on an empty deque
    // is undefined.
    if (scripted != failures_.end() && !scripted->second.empty()) {
      answer = held(request, std::move(scripted->second.front()));
      scripted->second.pop_front();
      return std::nullopt;
    }
  }
  return chats_.bearer_user(request, answer);
}

// Called with the lock held.
FakeResponse StickerRoutes::held(const CapturedRequest& request, FakeResponse answer) {
  // substr(1) drops the leading "/", to match the keys, which are given without one.
  auto& waiting = holds_[key_of(request.method, request.decoded_path.substr(1))];
  if (!waiting.empty()) {
    // The hold leaves the queue with this answer, so it applies to one request only.
    answer.hold = std::move(waiting.front());
    waiting.pop_front();
  }
  return answer;
}

// A missing pack is 404, someone else's 403. The pack returned is a copy; changing it does not
// reach the model, which takes changes through change_pack.
std::optional<FakePack> StickerRoutes::owned_pack(const std::string& viewer,
                                                  const std::string& pack_id,
                                                  FakeResponse& answer) {
  std::optional<FakePack> pack = stickers_.pack(pack_id);
  if (!pack) {
    answer = FakeResponse::problem(404, "sticker_pack.not_found");
    return std::nullopt;
  }
  if (pack->owner_id != viewer) {
    answer = FakeResponse::problem(403, "sticker_pack.not_owner");
    return std::nullopt;
  }
  return pack;
}

// Does the admission itself, so a caller must not call admit as well: that could use up a second
// scripted response. A sticker has no owner of its own; the owner of its pack counts.
std::optional<FakeSticker> StickerRoutes::owned_sticker(const CapturedRequest& request,
                                                        FakeResponse& answer) {
  const auto viewer = admit(request, answer);
  if (!viewer) return std::nullopt;
  std::optional<FakeSticker> sticker = stickers_.sticker(request.segments[0]);
  if (!sticker) {
    answer = FakeResponse::problem(404, "sticker.not_found");
    return std::nullopt;
  }
  if (!owned_pack(*viewer, sticker->pack_id, answer)) return std::nullopt;
  return sticker;
}

FakeResponse StickerRoutes::mine(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  // held needs this lock, and the model takes its own inside it. Keep that order, routes first and
  // then model, wherever both are held.
  std::lock_guard lock(mutex_);
  return held(request, FakeResponse::json(200, stickers_.mine_json(*viewer)));
}

FakeResponse StickerRoutes::reorder_picker(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const auto ids = ids_of(Json::parse(request.body, nullptr, false));
  if (!ids || !same_members(*ids, stickers_.picker(*viewer))) {
    return FakeResponse::problem(400, "stickers.order_invalid");
  }
  // The new order is stored before held is asked, so a held-back answer reports a change that has
  // already happened.
  stickers_.set_picker(*viewer, *ids);
  std::lock_guard lock(mutex_);
  return held(request, FakeResponse::empty(204));
}

FakeResponse StickerRoutes::sticker(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const auto sticker = stickers_.sticker(request.segments[0]);
  if (!sticker) return FakeResponse::problem(404, "sticker.not_found");
  const auto pack = stickers_.pack(sticker->pack_id);
  // The model hands out JSON as text, which is parsed again so that it nests as an object and not
  // as a quoted string. The pack stays null unless one of the grounds below holds; the sticker is
  // given either way.
  Json body{{"sticker", Json::parse(StickerModel::sticker_json(*sticker))}, {"pack", nullptr}};
  if (pack && (pack->visibility == "shared" || pack->company || pack->owner_id == *viewer)) {
    body["pack"] = Json::parse(StickerModel::pack_json(*pack));
  }
  return FakeResponse::json(200, body.dump());
}

FakeResponse StickerRoutes::change_sticker(const CapturedRequest& request) {
  FakeResponse answer;
  const auto sticker = owned_sticker(request, answer);
  if (!sticker) return answer;
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("emoji") || !body["emoji"].is_string() ||
      body["emoji"].get<std::string>().empty()) {
    return FakeResponse::problem(400, "sticker.emoji_invalid");
  }
  stickers_.change_sticker(sticker->id,
                           [&](FakeSticker& s) { s.emoji = body["emoji"].get<std::string>(); });
  return FakeResponse::json(200, StickerModel::sticker_json(*stickers_.sticker(sticker->id)));
}

FakeResponse StickerRoutes::delete_sticker(const CapturedRequest& request) {
  FakeResponse answer;
  const auto sticker = owned_sticker(request, answer);
  if (!sticker) return answer;
  stickers_.remove_sticker(sticker->id);
  return FakeResponse::empty(204);
}

FakeResponse StickerRoutes::browse(const CapturedRequest& request) {
  FakeResponse answer;
  if (!admit(request, answer)) return answer;
  Json items = Json::array();
  // Without q the search is "", which matches every shared pack, the caller's own included.
  for (const FakePack& pack :
       stickers_.shared_packs(std::string(request.query_value("q").value_or("")))) {
    items.push_back(Json::parse(StickerModel::pack_json(pack)));
  }
  std::lock_guard lock(mutex_);
  return held(request, FakeResponse::json(200, Json{{"items", std::move(items)}}.dump()));
}

FakeResponse StickerRoutes::create_pack(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("title") || !body["title"].is_string() ||
      !body.contains("source") || !body["source"].is_string()) {
    return FakeResponse::problem(400, "request.invalid");
  }
  if (!body.contains("visibility") || !is_visibility(body["visibility"])) {
    return FakeResponse::problem(400, "sticker_pack.visibility_invalid");
  }
  // `company` stays false, so add_pack also puts the new pack at the end of the viewer's picker.
  FakePack pack;
  pack.owner_id = *viewer;
  pack.title = body["title"].get<std::string>();
  pack.visibility = body["visibility"].get<std::string>();
  pack.source = body["source"].get<std::string>();
  return FakeResponse::json(201, StickerModel::pack_json(stickers_.add_pack(std::move(pack))));
}

FakeResponse StickerRoutes::pack(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const auto pack = stickers_.pack(request.segments[0]);
  if (!pack) return FakeResponse::problem(404, "sticker_pack.not_found");
  // A company pack is open to every admitted caller even when its visibility is "private", the
  // default of FakePack.
  if (pack->visibility == "private" && !pack->company && pack->owner_id != *viewer) {
    return FakeResponse::problem(403, "sticker_pack.private");
  }
  return FakeResponse::json(200, StickerModel::pack_json(*pack));
}

FakeResponse StickerRoutes::change_pack(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  if (!owned_pack(*viewer, request.segments[0], answer)) return answer;
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object()) return FakeResponse::problem(400, "request.invalid");
  // Both fields are checked before either is written, so a refused request leaves the pack
  // untouched.
  if (body.contains("visibility") && !is_visibility(body["visibility"])) {
    return FakeResponse::problem(400, "sticker_pack.visibility_invalid");
  }
  if (body.contains("title") && !body["title"].is_string()) {
    return FakeResponse::problem(400, "sticker_pack.title_invalid");
  }
  stickers_.change_pack(request.segments[0], [&](FakePack& p) {
    if (body.contains("title")) p.title = body["title"].get<std::string>();
    if (body.contains("visibility")) p.visibility = body["visibility"].get<std::string>();
    // An empty object {} is accepted but leaves updated_at as it was.
    return !body.empty();
  });
  return FakeResponse::json(200, StickerModel::pack_json(*stickers_.pack(request.segments[0])));
}

FakeResponse StickerRoutes::delete_pack(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  if (!owned_pack(*viewer, request.segments[0], answer)) return answer;
  // This also takes the pack out of the pickers of other accounts that had added it.
  stickers_.remove_pack(request.segments[0]);
  return FakeResponse::empty(204);
}

FakeResponse StickerRoutes::set_added(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const auto pack = stickers_.pack(request.segments[0]);
  if (!pack) return FakeResponse::problem(404, "sticker_pack.not_found");
  if (pack->visibility == "private" && pack->owner_id != *viewer) {
    return FakeResponse::problem(403, "sticker_pack.private");
  }
  std::vector<std::string> picker = stickers_.picker(*viewer);
  // Erasing first keeps the pack from being listed twice. With the picker [a, b], PUT for a gives
  // [b, a] and DELETE for a gives [b]; DELETE for a pack not in the picker changes nothing.
  std::erase(picker, pack->id);
  if (request.method == "PUT") picker.push_back(pack->id);
  stickers_.set_picker(*viewer, std::move(picker));
  return FakeResponse::empty(204);
}

FakeResponse StickerRoutes::order_pack(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const auto pack = owned_pack(*viewer, request.segments[0], answer);
  if (!pack) return answer;
  const auto ids = ids_of(Json::parse(request.body, nullptr, false));
  std::vector<std::string> held_ids;
  for (const FakeSticker& s : pack->stickers) held_ids.push_back(s.id);
  if (!ids || !same_members(*ids, held_ids)) {
    return FakeResponse::problem(400, "stickers.order_invalid");
  }
  // The check above is what allows the find_if result to be dereferenced: each id must have its
  // sticker. For stickers [a, b, c], the ids [c, a, b] rebuild the list as c, a, b, and the old
  // list is replaced only when the new one is complete.
  stickers_.change_pack(pack->id, [&](FakePack& p) {
    std::vector<FakeSticker> ordered;
    for (const std::string& id : *ids) {
      ordered.push_back(*std::find_if(p.stickers.begin(), p.stickers.end(),
                                      [&](const FakeSticker& s) { return s.id == id; }));
    }
    p.stickers = std::move(ordered);
    return true;
  });
  return FakeResponse::json(200, StickerModel::pack_json(*stickers_.pack(pack->id)));
}

void install_sticker_routes(FakeServer& server, StickerRoutes& routes) {
  using R = StickerRoutes;
  // Turns a member function into a route handler. `handler` is captured by value because the
  // parameter is gone once `on` returns.
  const auto on = [&routes](FakeResponse (R::*handler)(const CapturedRequest&)) {
    return [&routes, handler](const CapturedRequest& r) { return (routes.*handler)(r); };
  };
  server.route("GET", "v1/stickers/mine", on(&R::mine));
  server.route("PUT", "v1/stickers/mine/order", on(&R::reorder_picker));
  server.route_pattern("GET", "v1/stickers/*", on(&R::sticker));
  server.route_pattern("PATCH", "v1/stickers/*", on(&R::change_sticker));
  server.route_pattern("DELETE", "v1/stickers/*", on(&R::delete_sticker));
  server.route("GET", "v1/sticker-packs", on(&R::browse));
  server.route("POST", "v1/sticker-packs", on(&R::create_pack));
  server.route_pattern("GET", "v1/sticker-packs/*", on(&R::pack));
  server.route_pattern("PATCH", "v1/sticker-packs/*", on(&R::change_pack));
  server.route_pattern("DELETE", "v1/sticker-packs/*", on(&R::delete_pack));
  // PUT and DELETE share set_added, which tells them apart by request.method.
  server.route_pattern("PUT", "v1/sticker-packs/*/added", on(&R::set_added));
  server.route_pattern("DELETE", "v1/sticker-packs/*/added", on(&R::set_added));
  server.route_pattern("PUT", "v1/sticker-packs/*/order", on(&R::order_pack));
}

}  // namespace zelto::fake

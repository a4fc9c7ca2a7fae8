/*
 * Answers sticker-set, file-info and download requests from sets held in memory, with faults a
 * test can put in front of them. Each of the three handlers takes the lock, lets fault count the
 * call and perhaps answer it, checks the token, and only then looks at the sets. A file_id listed
 * by sticker_set leads through file to a path, and download finds the sticker again by computing
 * the same path for every sticker.
 */
#include "tests/fake_server/fake_bot_api.hpp"

#include <utility>

#include <nlohmann/json.hpp>

namespace zelto::fake {
namespace {

using nlohmann::ordered_json;

FakeResponse refusal(std::uint16_t status, std::string_view description) {
  ordered_json body{{"ok", false}, {"error_code", status}, {"description", description}};
  return FakeResponse::json(status, body.dump());
}

FakeResponse answer(ordered_json result) {
  ordered_json body{{"ok", true}, {"result", std::move(result)}};
  return FakeResponse::json(200, body.dump());
}

}  // namespace

void FakeBotApi::add_set(std::string name, FakeBotSet set) {
  const std::lock_guard lock(mutex_);
  sets_[std::move(name)] = std::move(set);
}

void FakeBotApi::script_next(std::string method, FakeResponse response) {
  const std::lock_guard lock(mutex_);
  scripted_[std::move(method)].push_back(std::move(response));
}

void FakeBotApi::answer_from(std::string method, std::size_t from_call, FakeResponse response) {
  const std::lock_guard lock(mutex_);
  // One rule is kept per method, so a second call for the same method replaces the first.
  from_.insert_or_assign(std::move(method), std::pair{from_call, std::move(response)});
}

std::size_t FakeBotApi::calls(const std::string& method) const {
  const std::lock_guard lock(mutex_);
  auto it = calls_.find(method);
  return it == calls_.end() ? 0 : it->second;
}

// Under the lock.
std::optional<FakeResponse> FakeBotApi::fault(const std::string& method) {
  // Counting comes first, so calls that end in a scripted answer or a refused token count too.
  // With answer_from("getFile", 3, r), calls 1 and 2 go on to the queue or the model, and call 3
  // and later ones get r.
  const std::size_t call = ++calls_[method];
  if (auto it = from_.find(method); it != from_.end() && call >= it->second.first) {
    return it->second.second;
  }
  // The queue is reached only while no answer_from rule applies; once one does, queued answers
  // stay where they are.
  auto queued = scripted_.find(method);
  if (queued == scripted_.end() || queued->second.empty()) return std::nullopt;
  FakeResponse response = std::move(queued->second.front());
  queued->second.pop_front();
  return response;
}

bool FakeBotApi::token_ok(const CapturedRequest& request) const {
  return !request.segments.empty() && request.segments[0] == "bot" + token_;
}

const FakeBotSticker* FakeBotApi::find_file(const std::string& file_id) const {
  // The pointer returned goes into sets_, so it may be used only while the caller holds the lock.
  // Sets are searched in name order, and the first match wins if two stickers share a file_id.
  for (const auto& [name, set] : sets_) {
    for (const auto& sticker : set.stickers) {
      if (sticker.file_id == file_id) return &sticker;
    }
  }
  return nullptr;
}

std::string FakeBotApi::path_of(const FakeBotSticker& sticker) const {
  // An empty file_path is still a value, so it comes back as "" and not as the default; file then
  // leaves the field out.
  return sticker.file_path.value_or("stickers/" + sticker.file_id + ".webp");
}

FakeResponse FakeBotApi::sticker_set(const CapturedRequest& request) {
  const std::lock_guard lock(mutex_);
  if (auto scripted = fault("getStickerSet")) return std::move(*scripted);
  if (!token_ok(request)) return refusal(401, "Unauthorized");
  auto set = sets_.find(std::string(request.query_value("name").value_or("")));
  if (set == sets_.end()) return refusal(400, "Bad Request: STICKERSET_INVALID");
  ordered_json stickers = ordered_json::array();
  for (const auto& sticker : set->second.stickers) {
    ordered_json item{{"file_id", sticker.file_id}};
    if (sticker.emoji) item["emoji"] = *sticker.emoji;
    item["is_animated"] = sticker.is_animated;
    item["is_video"] = sticker.is_video;
    stickers.push_back(std::move(item));
  }
  ordered_json result{{"name", set->first}, {"title", set->second.title}};
  if (set->second.sticker_type) result["sticker_type"] = *set->second.sticker_type;
  result["stickers"] = std::move(stickers);
  return answer(std::move(result));
}

FakeResponse FakeBotApi::file(const CapturedRequest& request) {
  const std::lock_guard lock(mutex_);
  if (auto scripted = fault("getFile")) return std::move(*scripted);
  if (!token_ok(request)) return refusal(401, "Unauthorized");
  const std::string file_id(request.query_value("file_id").value_or(""));
  const FakeBotSticker* sticker = find_file(file_id);
  if (sticker == nullptr) return refusal(400, "Bad Request: file not found");
  ordered_json result{{"file_id", file_id},
                      {"file_size", sticker->file_size.value_or(sticker->bytes.size())}};
  if (const std::string path = path_of(*sticker); !path.empty()) result["file_path"] = path;
  return answer(std::move(result));
}

FakeResponse FakeBotApi::download(const CapturedRequest& request) {
  const std::lock_guard lock(mutex_);
  if (auto scripted = fault("file")) return std::move(*scripted);
  if (!token_ok(request)) return FakeResponse::text(404, "Not Found");
  std::string path;
  // Segment 0 is the token, so the path starts at 1: "botT", "stickers", "a.webp" gives
  // "stickers/a.webp", the form path_of returns.
  for (std::size_t i = 1; i < request.segments.size(); ++i) {
    path += (i > 1 ? "/" : "") + request.segments[i];
  }
  for (const auto& [name, set] : sets_) {
    for (const auto& sticker : set.stickers) {
      if (path_of(sticker) == path) {
        return FakeResponse::text(200, sticker.bytes, "application/octet-stream");
      }
    }
  }
  return FakeResponse::text(404, "Not Found");
}

void install_fake_bot_api(FakeServer& server, FakeBotApi& bot) {
  using B = FakeBotApi;
  // The handlers keep a reference to bot, so it must live for as long as the server can call them.
  const auto on = [&bot](FakeResponse (B::*handler)(const CapturedRequest&)) {
    return [&bot, handler](const CapturedRequest& r) { return (bot.*handler)(r); };
  };
  server.route_pattern("GET", "*/getStickerSet", on(&B::sticker_set));
  server.route_pattern("GET", "*/getFile", on(&B::file));
  server.route_pattern("GET", "file/*/**", on(&B::download));
}

}  // namespace zelto::fake

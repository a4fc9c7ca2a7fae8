#pragma once
// The Telegram Bot API as the sticker-set import sees it, served by a FakeServer on loopback:
//   GET /bot{token}/getStickerSet?name=N   {"ok":true,"result":{title,stickers,sticker_type}}
//   GET /bot{token}/getFile?file_id=F      {"ok":true,"result":{file_id,file_size,file_path}}
//   GET /file/bot{token}/{file_path}       the file's bytes
// Another token is 401 {"ok":false,"error_code":401}; an unknown set is 400 with the
// description "Bad Request: STICKERSET_INVALID", an unknown file 400 "Bad Request: file not
// found", an unknown path 404.
// Faults: scripted answers per method ("getStickerSet", "getFile", "file") that come before
// the model, and an answer that every call of a method gets from its n-th call on.
// Threads: handlers run on the server thread, state behind a mutex.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

struct FakeBotSticker {
  std::string file_id;
  std::optional<std::string> emoji;
  bool is_animated = false;
  bool is_video = false;
  std::string bytes;
  std::optional<std::string> file_path;    // none: "stickers/{file_id}.webp"; "": left out
  std::optional<std::uint64_t> file_size;  // none: the size of `bytes`
};

struct FakeBotSet {
  std::string title;
  std::vector<FakeBotSticker> stickers;
  std::optional<std::string> sticker_type = "regular";  // none: left out
};

class FakeBotApi {
 public:
  explicit FakeBotApi(std::string token) : token_(std::move(token)) {}

  void add_set(std::string name, FakeBotSet set);
  // The next call of `method` answers `response` instead of the model (queued in order).
  void script_next(std::string method, FakeResponse response);
  // Every call of `method` from its `from_call`-th on (counting from 1) answers `response`.
  void answer_from(std::string method, std::size_t from_call, FakeResponse response);
  // The calls of `method` received so far.
  std::size_t calls(const std::string& method) const;

  FakeResponse sticker_set(const CapturedRequest& request);  // segments[0]: "bot{token}"
  FakeResponse file(const CapturedRequest& request);         // segments[0]: "bot{token}"
  FakeResponse download(const CapturedRequest& request);     // segments: "bot{token}", path...

 private:
  std::optional<FakeResponse> fault(const std::string& method);
  bool token_ok(const CapturedRequest& request) const;
  const FakeBotSticker* find_file(const std::string& file_id) const;
  std::string path_of(const FakeBotSticker& sticker) const;

  const std::string token_;
  mutable std::mutex mutex_;
  std::map<std::string, FakeBotSet> sets_;
  std::map<std::string, std::deque<FakeResponse>> scripted_;
  std::map<std::string, std::pair<std::size_t, FakeResponse>> from_;
  std::map<std::string, std::size_t> calls_;
};

void install_fake_bot_api(FakeServer& server, FakeBotApi& bot);

}  // namespace zelto::fake

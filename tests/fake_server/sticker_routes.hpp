#pragma once
// The server's side of the stickers, on top of the sticker model (`sticker_model.hpp`):
//   GET          v1/stickers/mine                 {"picker":[...],"packs":[...]}
//   PUT          v1/stickers/mine/order {"ids"}   204; anything but the picker's packs in some
//                                                 order "stickers.order_invalid"
//   GET          v1/stickers/{id}                 {"sticker","pack"}, the pack null when it is
//                                                 someone else's private one
//   PATCH        v1/stickers/{id} {"emoji"}       the sticker; "sticker.emoji_invalid" for ""
//   DELETE       v1/stickers/{id}                 204
//   GET          v1/sticker-packs?q=              {"items":[...]}: the shared packs
//   POST         v1/sticker-packs {"title","visibility","source"}   201 and the pack
//   GET|PATCH|DELETE v1/sticker-packs/{id}        the pack (PATCH {"title"?,"visibility"?}), 204
//   PUT|DELETE   v1/sticker-packs/{id}/added      204; someone else's private pack
//                                                 "sticker_pack.private"
//   PUT          v1/sticker-packs/{id}/order {"ids"}  the pack; anything but its stickers in
//                                                 some order "stickers.order_invalid"
// Changes to a sticker or pack need its owner ("sticker_pack.not_owner"); unknown ones are
// "sticker.not_found" and "sticker_pack.not_found". Tests can make one answer fail or hold it
// back.
// Threads: handlers run on the server thread; the routes' own state is behind a mutex.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/sticker_model.hpp"

namespace zelto::fake {

class StickerRoutes {
 public:
  StickerRoutes(ChatModel& chats, StickerModel& stickers) : chats_(chats), stickers_(stickers) {}

  // The next request of `method` to `path` (no leading "/", no query) answers `response`
  // instead.
  void fail_next(const std::string& method, const std::string& path, FakeResponse response);
  // The next request of `method` to `path` is answered as things stand then, but held back
  // until `hold` is let go.
  void hold_next(const std::string& method, const std::string& path,
                 std::shared_ptr<FakeHold> hold);

  FakeResponse mine(const CapturedRequest& request);
  FakeResponse reorder_picker(const CapturedRequest& request);
  FakeResponse sticker(const CapturedRequest& request);  // segments[0]: sticker
  FakeResponse change_sticker(const CapturedRequest& request);
  FakeResponse delete_sticker(const CapturedRequest& request);
  FakeResponse browse(const CapturedRequest& request);
  FakeResponse create_pack(const CapturedRequest& request);
  FakeResponse pack(const CapturedRequest& request);  // segments[0]: pack
  FakeResponse change_pack(const CapturedRequest& request);
  FakeResponse delete_pack(const CapturedRequest& request);
  FakeResponse set_added(const CapturedRequest& request);
  FakeResponse order_pack(const CapturedRequest& request);

 private:
  // The viewer, or the refusal (a scripted one first) in `answer`.
  std::optional<std::string> admit(const CapturedRequest& request, FakeResponse& answer);
  // `answer` with the hold waiting for this request, if any.
  FakeResponse held(const CapturedRequest& request, FakeResponse answer);
  // The pack when the viewer owns it, else the refusal in `answer`.
  std::optional<FakePack> owned_pack(const std::string& viewer, const std::string& pack_id,
                                     FakeResponse& answer);
  // The sticker of segments[0] when the viewer owns its pack, else the refusal in `answer`.
  std::optional<FakeSticker> owned_sticker(const CapturedRequest& request, FakeResponse& answer);

  ChatModel& chats_;
  StickerModel& stickers_;
  std::mutex mutex_;
  std::map<std::string, std::deque<FakeResponse>> failures_;
  std::map<std::string, std::deque<std::shared_ptr<FakeHold>>> holds_;
};

// `routes` must outlive the server's use of it.
void install_sticker_routes(FakeServer& server, StickerRoutes& routes);

}  // namespace zelto::fake

#pragma once
// The server's sticker packs and each account's sticker picker. A pack holds its stickers in
// pack order; an account's sticker state lists its picker and every pack it owns, has in its
// picker or gets from the company.
// Threads: every member may be called from any thread; the state is behind a mutex.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zelto::fake {

struct FakeSticker {
  std::string id;  // made up when empty
  std::string pack_id;
  std::string emoji;
  std::string format = "static";
  std::string content_type = "image/png";
  std::int32_t width = 512;
  std::int32_t height = 512;
  std::int64_t size_bytes = 1024;
  std::string sha256;
};

struct FakePack {
  std::string id;  // made up when empty
  std::string owner_id;
  std::string title;
  std::string visibility = "private";
  bool company = false;
  std::string source = "upload";
  std::vector<FakeSticker> stickers;
  std::string created_at;  // set by the model
  std::string updated_at;
};

class StickerModel {
 public:
  // Stores the pack; an owner's new pack also goes to the end of the owner's picker, and a
  // company pack to no picker (it stands in everyone's). Returns the pack as stored.
  FakePack add_pack(FakePack pack);

  // Appends a sticker to the pack (the uploads and imports store theirs this way): its id is made
  // up when empty, its pack id set, and the pack counts as changed. None for an unknown pack.
  std::optional<FakeSticker> add_sticker(const std::string& pack_id, FakeSticker sticker);

  // A copy of the pack, or none.
  std::optional<FakePack> pack(const std::string& pack_id) const;
  // Runs `change` on the pack under the lock and marks it changed when it returns true; false
  // for an unknown pack.
  bool change_pack(const std::string& pack_id, const std::function<bool(FakePack&)>& change);
  bool remove_pack(const std::string& pack_id);

  // The sticker and its pack's id, or none.
  std::optional<FakeSticker> sticker(const std::string& sticker_id) const;
  bool change_sticker(const std::string& sticker_id,
                      const std::function<void(FakeSticker&)>& change);
  bool remove_sticker(const std::string& sticker_id);

  std::vector<std::string> picker(const std::string& account) const;
  void set_picker(const std::string& account, std::vector<std::string> pack_ids);

  // The shared packs whose title holds `search` (ASCII letters in any case); all for "".
  std::vector<FakePack> shared_packs(const std::string& search) const;

  // {"picker":[...],"packs":[...]} of the account, packs in the order they were made.
  std::string mine_json(const std::string& account) const;
  static std::string pack_json(const FakePack& pack);
  static std::string sticker_json(const FakeSticker& sticker);

 private:
  std::string next_id();
  std::string next_time();

  mutable std::mutex mutex_;
  std::vector<FakePack> packs_;
  std::map<std::string, std::vector<std::string>> pickers_;  // by account
  std::uint64_t counter_ = 0;
};

}  // namespace zelto::fake

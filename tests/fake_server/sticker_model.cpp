/*
 * Keeps the sticker packs in a list in the order they were added, and for each account a list of
 * pack ids that forms its picker. Lookups hand out copies, while changes to a stored pack or
 * sticker run as callbacks under the one mutex. Ids and times come from one shared counter, so the
 * same calls in the same order give the same values in every run. Pickers hold only ids; mine_json
 * joins them with the packs when it is asked.
 */
#include "tests/fake_server/sticker_model.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

// nlohmann reads a brace list of pairs that each begin with a string as an object; ordered_json
// keeps the keys in the order written here.
Json sticker_value(const FakeSticker& s) {
  return Json{{"id", s.id},         {"pack_id", s.pack_id},           {"emoji", s.emoji},
              {"format", s.format}, {"content_type", s.content_type}, {"width", s.width},
              {"height", s.height}, {"size_bytes", s.size_bytes},     {"sha256", s.sha256}};
}

Json pack_value(const FakePack& p) {
  Json stickers = Json::array();
  for (const FakeSticker& s : p.stickers) stickers.push_back(sticker_value(s));
  return Json{{"id", p.id},
              {"owner_id", p.owner_id},
              {"title", p.title},
              {"visibility", p.visibility},
              {"company", p.company},
              {"source", p.source},
              {"sticker_count", p.stickers.size()},
              {"stickers", std::move(stickers)},
              {"created_at", p.created_at},
              {"updated_at", p.updated_at}};
}

std::string lower(std::string text) {
  // std::tolower is undefined for most negative values, which a plain char can hold for bytes
  // above 127, hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The caller holds mutex_. The id is 24 fixed characters and 12 digits: counter 1 gives
// "5c000000-0000-4000-8000-000000000001", whose 36 characters and end mark fit in 40.
std::string StickerModel::next_id() {
  char text[40];
  std::snprintf(text, sizeof text, "5c000000-0000-4000-8000-%012llu",
                static_cast<unsigned long long>(++counter_));
  return text;
}

// The caller holds mutex_. A tick counts as one second: tick 3725 gives "2026-02-01T01:02:05Z".
// The date is fixed, so tick 86400 is midnight of the same day again.
std::string StickerModel::next_time() {
  char text[32];
  const std::uint64_t tick = ++counter_;
  std::snprintf(text, sizeof text, "2026-02-01T%02u:%02u:%02uZ",
                static_cast<unsigned>((tick / 3600) % 24), static_cast<unsigned>((tick / 60) % 60),
                static_cast<unsigned>(tick % 60));
  return text;
}

// In a fresh model, a pack without an id and with one sticker without an id takes 1 for its own
// id, 2 for both times and 3 for the sticker. A pack_id the stickers came with is overwritten,
// because the routes find a sticker's owner through it.
FakePack StickerModel::add_pack(FakePack pack) {
  std::lock_guard lock(mutex_);
  if (pack.id.empty()) pack.id = next_id();
  pack.created_at = pack.updated_at = next_time();
  for (FakeSticker& s : pack.stickers) {
    if (s.id.empty()) s.id = next_id();
    s.pack_id = pack.id;
  }
  if (!pack.company) pickers_[pack.owner_id].push_back(pack.id);
  packs_.push_back(pack);
  return pack;
}

std::optional<FakeSticker> StickerModel::add_sticker(const std::string& pack_id,
                                                     FakeSticker sticker) {
  std::lock_guard lock(mutex_);
  const auto pack = std::find_if(packs_.begin(), packs_.end(),
                                 [&](const FakePack& p) { return p.id == pack_id; });
  if (pack == packs_.end()) return std::nullopt;
  if (sticker.id.empty()) sticker.id = next_id();
  sticker.pack_id = pack_id;
  pack->stickers.push_back(sticker);
  pack->updated_at = next_time();
  return sticker;
}

std::optional<FakePack> StickerModel::pack(const std::string& pack_id) const {
  std::lock_guard lock(mutex_);
  for (const FakePack& p : packs_) {
    if (p.id == pack_id) return p;
  }
  return std::nullopt;
}

// `change` runs with the mutex held, so it must not call back into the model: one thread can't
// lock a std::mutex twice. The result tells whether the pack exists, not whether it changed.
bool StickerModel::change_pack(const std::string& pack_id,
                               const std::function<bool(FakePack&)>& change) {
  std::lock_guard lock(mutex_);
  for (FakePack& p : packs_) {
    if (p.id != pack_id) continue;
    if (change(p)) p.updated_at = next_time();
    return true;
  }
  return false;
}

bool StickerModel::remove_pack(const std::string& pack_id) {
  std::lock_guard lock(mutex_);
  const auto removed = std::erase_if(packs_, [&](const FakePack& p) { return p.id == pack_id; });
  // Pickers refer to packs by id alone, so the id has to be taken out of each of them as well.
  for (auto& [account, picker] : pickers_) std::erase(picker, pack_id);
  return removed > 0;
}

std::optional<FakeSticker> StickerModel::sticker(const std::string& sticker_id) const {
  std::lock_guard lock(mutex_);
  for (const FakePack& p : packs_) {
    for (const FakeSticker& s : p.stickers) {
      if (s.id == sticker_id) return s;
    }
  }
  return std::nullopt;
}

// Unlike change_pack, this marks the pack as changed whenever the sticker is found, whatever
// `change` did.
bool StickerModel::change_sticker(const std::string& sticker_id,
                                  const std::function<void(FakeSticker&)>& change) {
  std::lock_guard lock(mutex_);
  for (FakePack& p : packs_) {
    for (FakeSticker& s : p.stickers) {
      if (s.id != sticker_id) continue;
      change(s);
      p.updated_at = next_time();
      return true;
    }
  }
  return false;
}

bool StickerModel::remove_sticker(const std::string& sticker_id) {
  std::lock_guard lock(mutex_);
  for (FakePack& p : packs_) {
    if (std::erase_if(p.stickers, [&](const FakeSticker& s) { return s.id == sticker_id; }) > 0) {
      p.updated_at = next_time();
      return true;
    }
  }
  return false;
}

std::vector<std::string> StickerModel::picker(const std::string& account) const {
  std::lock_guard lock(mutex_);
  const auto found = pickers_.find(account);
  return found == pickers_.end() ? std::vector<std::string>{} : found->second;
}

void StickerModel::set_picker(const std::string& account, std::vector<std::string> pack_ids) {
  std::lock_guard lock(mutex_);
  pickers_[account] = std::move(pack_ids);
}

std::vector<FakePack> StickerModel::shared_packs(const std::string& search) const {
  std::lock_guard lock(mutex_);
  std::vector<FakePack> found;
  for (const FakePack& p : packs_) {
    // An empty search is found at position 0 of any title and so lets every shared pack through;
    // "cat" finds "My CATS".
    if (p.visibility == "shared" && lower(p.title).find(lower(search)) != std::string::npos) {
      found.push_back(p);
    }
  }
  return found;
}

std::string StickerModel::mine_json(const std::string& account) const {
  std::lock_guard lock(mutex_);
  const auto found = pickers_.find(account);
  const std::vector<std::string> picker =
      found == pickers_.end() ? std::vector<std::string>{} : found->second;
  Json packs = Json::array();
  for (const FakePack& p : packs_) {
    const bool in_picker = std::find(picker.begin(), picker.end(), p.id) != picker.end();
    // One condition covers all three grounds, so a pack that meets several, such as an own pack in
    // the picker, is listed once.
    if (p.owner_id == account || p.company || in_picker) packs.push_back(pack_value(p));
  }
  return Json{{"picker", picker}, {"packs", std::move(packs)}}.dump();
}

std::string StickerModel::pack_json(const FakePack& pack) { return pack_value(pack).dump(); }

std::string StickerModel::sticker_json(const FakeSticker& sticker) {
  return sticker_value(sticker).dump();
}

}  // namespace zelto::fake

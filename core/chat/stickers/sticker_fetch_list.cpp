/*
 * Builds the request list in two shuffles: the first decides which other stickers survive the cut,
 * the second hides where the wanted one stands. A pack of 30 leaves 29 others, cut to 11, so 12
 * ids go out.
 */
#include "core/chat/stickers/sticker_fetch_list.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace zelto::chat {
namespace {

void shuffle_by_draws(std::vector<core::Uuid>& ids, base::RandomSource& random) {
  if (ids.size() < 2) return;
  using Draw = std::array<std::uint8_t, 16>;
  std::vector<std::pair<Draw, core::Uuid>> drawn;
  drawn.reserve(ids.size());
  for (const core::Uuid& id : ids) {
    Draw draw{};
    random.fill(draw);
    drawn.emplace_back(draw, id);
  }
  // Equal draws are as likely as a 128-bit collision; keeping their given order is fine then.
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = drawn[i].second;
}

}  // namespace

std::vector<core::Uuid> sticker_fetch_list(const core::Uuid& sticker_id,
                                           const std::vector<core::Sticker>& pack,
                                           base::RandomSource& random) {
  std::vector<core::Uuid> list;
  for (const core::Sticker& sticker : pack) {
    // Leaves the wanted id out here, so it appears once and can't be lost in the cut.
    if (sticker.id != sticker_id) list.push_back(sticker.id);
  }
  shuffle_by_draws(list, random);
  if (list.size() > sticker_decoys_max) list.resize(sticker_decoys_max);
  list.push_back(sticker_id);
  // Without this second shuffle the wanted id would stand last every time.
  shuffle_by_draws(list, random);
  return list;
}

}  // namespace zelto::chat

#pragma once
// The seqs of encrypted items this device already holds, per chat: a watermark raised by the
// inbox sync and at most 256 further seqs filled by posting, so that the realtime echo of what
// this device posted or read is passed over. Kept behind a plain lock of the engine.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

#include "core/base/uuid.hpp"

namespace zelto::e2e {

inline constexpr std::size_t seen_seqs_max_further = 256;

class SeenSeqs {
 public:
  // The watermark becomes the larger of the old one and `seq` (a chat without one takes `seq`);
  // further seqs at or below it are dropped.
  void raise_watermark(const core::Uuid& chat, std::int64_t seq);
  // One posted seq; past 256 the smallest go.
  void add(const core::Uuid& chat, std::int64_t seq);
  // At or below the watermark, or among the further seqs.
  bool seen(const core::Uuid& chat, std::int64_t seq) const;
  void clear() { chats_.clear(); }
  bool empty() const { return chats_.empty(); }

 private:
  struct Chat {
    bool has_watermark = false;
    std::int64_t watermark = 0;
    std::set<std::int64_t> further;
  };
  std::map<core::Uuid, Chat> chats_;
};

}  // namespace zelto::e2e

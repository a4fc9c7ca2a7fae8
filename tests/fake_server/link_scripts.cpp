/*
 * Puts scripted faults and tampering on the links held by the key service. The link_* functions
 * that take the service set faults or alter one link, mostly through `on_link`; those that return
 * a tamper build a function for `link_tamper_frames`, which edits the list of frames it is handed
 * and only reads the link itself.
 */
#include "tests/fake_server/link_scripts.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/base64.hpp"

namespace zelto::fake {

namespace {

using Frames = std::vector<KeyServiceLinkFrame>;

Frames::iterator frame_at(Frames& frames, std::int64_t seq) {
  return std::find_if(frames.begin(), frames.end(),
                      [seq](const KeyServiceLinkFrame& frame) { return frame.seq == seq; });
}

bool stored(const KeyServiceLink& link, std::int64_t seq) {
  return std::any_of(link.frames.begin(), link.frames.end(),
                     [seq](const KeyServiceLinkFrame& frame) { return frame.seq == seq; });
}

// Runs `f` on the link inside the service's `change`; an unknown id does nothing. The references
// are meant for use within the call only.
template <class F>
void on_link(KeyService& keys, const std::string& link_id, F&& f) {
  keys.change([&](KeyServiceState& state) {
    if (KeyServiceLink* link = state.find_link(link_id)) f(state, *link);
    return 0;
  });
}

}  // namespace

void link_busy_next(KeyService& keys, const std::string& link_id, int count) {
  // One fault is queued for each refusal, so a count of 3 queues three, and zero or less queues
  // none.
  for (int i = 0; i < count; ++i) {
    keys.fail_next("POST", "v1/e2e/links/" + link_id + "/frames",
                   {KeyServiceFault::status, 409, "e2e.link_busy"});
  }
}

void link_expire(KeyService& keys, const std::string& link_id) {
  on_link(keys, link_id,
          [](KeyServiceState& state, KeyServiceLink& link) { link.expires_at = state.now; });
}

void link_tamper_frames(KeyService& keys, const std::string& link_id,
                        KeyServiceFrameTamper tamper) {
  on_link(keys, link_id, [&](KeyServiceState&, KeyServiceLink& link) {
    // Appended, not replaced, so several tampers on one link add up in the order they were set.
    link.tampering.push_back(std::move(tamper));
  });
}

void link_list_new_device(KeyService& keys, const std::string& link_id, std::string device_id) {
  on_link(keys, link_id, [&](KeyServiceState&, KeyServiceLink& link) {
    link.listed_new_device_id = std::move(device_id);
  });
}

KeyServiceFrameTamper link_frame_changed(std::int64_t seq) {
  return [seq](Frames& frames, const KeyServiceLink&) {
    const auto frame = frame_at(frames, seq);
    if (frame == frames.end()) return;
    auto bytes = base::base64_decode(frame->blob);
    // A blob that isn't base64, or decodes to nothing, has no last byte to change and stays as it
    // is.
    if (!bytes || bytes->empty()) return;
    bytes->back() ^= 0x01;
    frame->blob = base::base64_encode(*bytes);
  };
}

KeyServiceFrameTamper link_frame_dropped(std::int64_t seq) {
  return [seq](Frames& frames, const KeyServiceLink&) {
    // Removes every frame with this seq, also copies that an earlier tamper put in.
    std::erase_if(frames, [seq](const KeyServiceLinkFrame& frame) { return frame.seq == seq; });
  };
}

KeyServiceFrameTamper link_frame_repeated(std::int64_t seq) {
  return [seq](Frames& frames, const KeyServiceLink&) {
    const auto frame = frame_at(frames, seq);
    if (frame == frames.end()) return;
    const KeyServiceLinkFrame copy = *frame;
    frames.insert(std::next(frame), copy);
  };
}

KeyServiceFrameTamper link_frames_swapped(std::int64_t first, std::int64_t second) {
  return [first, second](Frames& frames, const KeyServiceLink& link) {
    const auto early = frame_at(frames, first);
    if (early == frames.end()) return;
    // Asks the link's stored frames, not this fetch, whether `second` has been posted. When
    // swapping 2 and 3 before 3 exists, a fetch of 1, 2 answers only 1.
    if (!stored(link, second)) {
      frames.erase(early, frames.end());
      return;
    }
    const auto late = frame_at(frames, second);
    if (late == frames.end()) return;
    // Blob and sender trade places while each seq stays where it was, so the seqs still arrive in
    // their usual order.
    std::swap(early->blob, late->blob);
    std::swap(early->device_id, late->device_id);
  };
}

KeyServiceFrameTamper link_frame_forged(std::int64_t seq, std::string blob_base64) {
  return [seq, blob = std::move(blob_base64)](Frames& frames, const KeyServiceLink&) {
    const auto frame = frame_at(frames, seq);
    if (frame == frames.end()) return;
    // Starting from a copy keeps the real frame's seq and device id; only the blob differs. It is
    // inserted as given, without being decoded.
    KeyServiceLinkFrame forged = *frame;
    forged.blob = blob;
    frames.insert(std::next(frame), std::move(forged));
  };
}

}  // namespace zelto::fake

#pragma once
// What a test scripts into the key service's link relay: a busy relay, a link that expires, and
// a relay that tampers with what it passes on. Tampering acts on what each fetch of the frames
// answers, never on the frames as stored, so it holds for frames posted after it was set and
// for both devices alike; frames are named by the seq the relay gave them. Other refusals of a
// link route ("e2e.link_not_found", "e2e.too_many_links" on POST v1/e2e/links, a 5xx, 401
// "auth.session_revoked") are `KeyService::fail_next` on that route.

#include <cstdint>
#include <string>

#include "tests/fake_server/key_service.hpp"

namespace zelto::fake {

// The next `count` frame posts to the link are refused 409 "e2e.link_busy", nothing kept.
void link_busy_next(KeyService& keys, const std::string& link_id, int count);

// The link reaches its expiry now: from here on it is not listed and every route of it answers
// 404 "e2e.link_not_found". (A link also expires when the service's `now` reaches its
// `expires_at`.)
void link_expire(KeyService& keys, const std::string& link_id);

// Every fetch of the link's frames answers what `tamper` makes of them, after the tampering set
// before it. It runs under the service's mutex: it must not call back into the service.
void link_tamper_frames(KeyService& keys, const std::string& link_id, KeyServiceFrameTamper tamper);

// GET v1/e2e/links lists the link under this new device id; the relay keeps the real one.
void link_list_new_device(KeyService& keys, const std::string& link_id, std::string device_id);

// Tampering for `link_tamper_frames`; each leaves a fetch that does not hold the frames it names
// as it is.
// The frame's last byte with its lowest bit flipped.
KeyServiceFrameTamper link_frame_changed(std::int64_t seq);
// The frame left out.
KeyServiceFrameTamper link_frame_dropped(std::int64_t seq);
// The frame twice, the copy under the same seq right after it.
KeyServiceFrameTamper link_frame_repeated(std::int64_t seq);
// The two frames (`first` < `second`, both of the same side) carry each other's bytes, so they
// arrive in the other order; until `second` is posted, `first` and what follows it are held back.
KeyServiceFrameTamper link_frames_swapped(std::int64_t first, std::int64_t second);
// A frame of these bytes (base64) passed off as the one under `seq`: right after it, under the
// same seq, to the devices that fetch that frame.
KeyServiceFrameTamper link_frame_forged(std::int64_t seq, std::string blob_base64);

}  // namespace zelto::fake

/*
 * Assembles WebM bytes from the inside out: each helper returns a finished string, and the element
 * around it takes its size from that string's length. Blocks go into a cluster, track entries into
 * the tracks element, and segment wraps whatever children it is given in the order given. Nothing
 * is checked on the way, so a test can also build files with parts left out.
 */
#pragma once
// WebM files built by hand, element by element, for the frame-table tests.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::chat::test {

// A size as an EBML variable-length number: one byte below 127, else eight.
inline std::string ebml_size(std::uint64_t size) {
  // 126 becomes the single byte FE. 127 would become FF, which EBML reserves for an unknown size,
  // so it already takes the long form.
  if (size < 127) return std::string(1, static_cast<char>(0x80 | size));
  // The leading 01 announces eight bytes, and the other seven hold the size with the highest byte
  // first: 300 ends in 01 2C after five zero bytes.
  std::string out(1, '\x01');
  for (int shift = 48; shift >= 0; shift -= 8) out.push_back(static_cast<char>(size >> shift));
  return out;
}

// The id is copied as it stands, with its length marker already in it, and the size counts the
// content only.
inline std::string element(std::string_view id, std::string_view content) {
  return std::string(id) + ebml_size(content.size()) + std::string(content);
}

inline std::string unsigned_element(std::string_view id, std::uint64_t value) {
  std::string bytes;
  // Runs at least once, so zero is written as one 00 byte rather than as empty content. Inserting
  // at the front puts the highest byte first: 300 gives 01 2C.
  do {
    bytes.insert(bytes.begin(), static_cast<char>(value & 0xFF));
    value >>= 8;
  } while (value != 0);
  return element(id, bytes);
}

inline std::string join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) out += part;
  return out;
}

namespace webm {
inline const std::string segment_id = "\x18\x53\x80\x67";
inline const std::string info_id = "\x15\x49\xA9\x66";
inline const std::string timecode_scale_id = "\x2A\xD7\xB1";
inline const std::string tracks_id = "\x16\x54\xAE\x6B";
inline const std::string cluster_id = "\x1F\x43\xB6\x75";

// A VP9 frame whose uncompressed header says key frame, and one that says inter frame.
inline const std::string vp9_key = "\x82\x49\x83";
// The explicit length keeps the zero byte, at which a plain literal would end.
inline const std::string vp9_inter("\x86\x00", 2);

struct Track {
  std::uint64_t number = 1;
  std::uint64_t type = 1;
  std::string codec = "V_VP9";
  std::uint64_t width = 100;  // 0: not written
  std::uint64_t height = 80;  // 0: not written
};

// With the default width of 100 the video part begins B0 81 64. If both dimensions are 0 the video
// element is still written, but empty.
inline std::string track_entry(const Track& track) {
  std::string video;
  if (track.width != 0) video += unsigned_element("\xB0", track.width);
  if (track.height != 0) video += unsigned_element("\xBA", track.height);
  return element("\xAE",
                 join({unsigned_element("\xD7", track.number), unsigned_element("\x83", track.type),
                       element("\x86", track.codec), element("\xE0", video)}));
}

inline std::string tracks(std::initializer_list<Track> entries) {
  std::string content;
  for (const Track& track : entries) content += track_entry(track);
  return element(tracks_id, content);
}

// The track number shares its byte with the marker bit, so it must stay below 127; track 1 gives
// 81. The relative time is two signed bytes, highest first: -2 gives FF FE.
inline std::string block_content(std::uint64_t track, std::int16_t relative, std::string_view data,
                                 std::uint8_t flags = 0x80) {
  std::string out(1, static_cast<char>(0x80 | track));
  out.push_back(static_cast<char>(static_cast<std::uint16_t>(relative) >> 8));
  out.push_back(static_cast<char>(relative & 0xFF));
  out.push_back(static_cast<char>(flags));
  return out + std::string(data);
}

inline std::string simple_block(std::uint64_t track, std::int16_t relative, std::string_view data) {
  return element("\xA3", block_content(track, relative, data));
}

// A BlockGroup whose one BlockMore carries `alpha`, with a BlockAddID when one is given.
inline std::string block_group(std::uint64_t track, std::int16_t relative, std::string_view data,
                               std::string_view alpha, std::optional<std::uint64_t> add_id = 1) {
  // Passing nullopt omits the id element, which differs from passing 0, where the element is
  // written with the value 0.
  std::string more;
  if (add_id) more += unsigned_element("\xEE", *add_id);
  more += element("\xA5", alpha);
  return element("\xA0", join({element("\xA1", block_content(track, relative, data)),
                               element("\x75\xA1", element("\xA6", more))}));
}

// The timecode comes before the blocks because their relative times count from it: in a cluster at
// 1000, a block at -2 stands at 998.
inline std::string cluster(std::uint64_t timecode, std::initializer_list<std::string> blocks) {
  std::string content = unsigned_element("\xE7", timecode);
  for (const std::string& block : blocks) content += block;
  return element(cluster_id, content);
}

// Adds no EBML header; a test that needs one has to put it in front of the result.
inline std::string segment(std::initializer_list<std::string> children) {
  return element(segment_id, join(children));
}

}  // namespace webm
}  // namespace zelto::chat::test

/*
 * Walks the EBML tree of a WebM file, notes its tracks and frames as offsets into the caller's
 * bytes, then checks them and writes the frame table. WebmParser::parse goes through sibling
 * elements and handle either stores a value or calls parse again one level deeper; block groups
 * are read apart, because a frame and its alpha have to be paired. Frames are bare spans, so the
 * file's bytes must outlive the parser and are copied only when the table is built. The checks
 * after parsing run in a fixed order and the first that fails decides the refusal code.
 */
#include "core/chat/stickers/webm_frames.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error_codes.hpp"
#include "core/chat/stickers/sticker_text.hpp"

namespace zelto::chat {
namespace {

namespace codes = core::codes;

// The file itself is depth 0 and each nested master adds one. A file that puts Segment inside
// Segment is refused on entering the ninth level, so it cannot choose how deep the recursion goes.
constexpr int max_depth = 8;
// Counted over the frames of all tracks while parsing, not just those of the track chosen later.
constexpr std::size_t max_frames = 200;
constexpr std::uint32_t max_side_pixels = 512;
constexpr std::uint64_t max_time_ms = 3050;
constexpr std::uint64_t nanoseconds_per_ms = 1'000'000;

// Element IDs with their marker bits, as they stand in the file.
namespace ids {
constexpr std::uint64_t segment = 0x18538067;
constexpr std::uint64_t info = 0x1549A966;
constexpr std::uint64_t timecode_scale = 0x2AD7B1;
constexpr std::uint64_t tracks = 0x1654AE6B;
constexpr std::uint64_t track_entry = 0xAE;
constexpr std::uint64_t track_number = 0xD7;
constexpr std::uint64_t track_type = 0x83;
constexpr std::uint64_t codec_id = 0x86;
constexpr std::uint64_t video = 0xE0;
constexpr std::uint64_t pixel_width = 0xB0;
constexpr std::uint64_t pixel_height = 0xBA;
constexpr std::uint64_t cluster = 0x1F43B675;
constexpr std::uint64_t timecode = 0xE7;
constexpr std::uint64_t simple_block = 0xA3;
constexpr std::uint64_t block_group = 0xA0;
constexpr std::uint64_t block = 0xA1;
constexpr std::uint64_t block_additions = 0x75A1;
constexpr std::uint64_t block_more = 0xA6;
constexpr std::uint64_t block_add_id = 0xEE;
constexpr std::uint64_t block_additional = 0xA5;
}  // namespace ids

// The refusal code of a failed step; none when the step went well.
using Refusal = std::optional<std::string_view>;

// Bytes of the file, by offset: frames are kept as spans until the table is written.
struct Span {
  // Half-open: `end` is the offset after the last byte, and begin <= end holds for the spans read
  // here, which size() relies on.
  std::size_t begin = 0;
  std::size_t end = 0;

  std::size_t size() const { return end - begin; }
  bool empty() const { return begin == end; }
};

// Filled field by field as the elements turn up. What the file leaves out keeps its default, so a
// missing width or height stays 0 and fails the side check later.
struct WebmTrack {
  std::optional<std::string> codec_id;
  std::uint64_t number = 0;
  bool is_video = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One block as stored, in file order. `alpha` stays empty for a SimpleBlock and for a group that
// carries no usable BlockAdditional.
struct WebmFrame {
  Span data;
  std::uint64_t track = 0;
  std::uint64_t timecode = 0;  // in ticks of the timecode scale
  std::optional<Span> alpha;
};

// A decoded header: `content` starts after the ID and size bytes, and its end is where the next
// sibling begins.
struct Element {
  std::uint64_t id = 0;
  Span content;
};

// The master elements this reader knows; an element it skips is taken for data.
bool is_master(std::uint64_t id) {
  switch (id) {
    case ids::segment:
    case ids::info:
    case ids::tracks:
    case ids::track_entry:
    case ids::video:
    case ids::cluster:
    case ids::block_group:
    case ids::block_additions:
    case ids::block_more:
      return true;
    default:
      return false;
  }
}

// The zeros before the marker bit tell how many bytes follow the first: 0x1A is 0001 1010, three
// zeros, hence an ID of four bytes. A zero byte would give 8, a length of nine, which is why both
// readers refuse it beforehand.
int leading_zero_bits(std::uint8_t byte) {
  int zeros = 0;
  for (std::uint8_t mask = 0x80; mask != 0 && (byte & mask) == 0; mask >>= 1) ++zeros;
  return zeros;
}

// The values are written as the first byte of the table, so they are part of its format.
enum class Codec : std::uint8_t { vp8 = 0, vp9 = 1 };

// Reads only the first byte of the frame. VP8 has its frame type in bit 0, 0 meaning key. VP9
// opens with the marker 10 and two profile bits; profile 3 has one more reserved bit, which moves
// the later flags down by one. So 0x82 (1000 0010) is a VP9 key frame, while 0x86 has the frame
// type bit set and is not.
bool webm_is_keyframe(Codec codec, std::string_view bytes) {
  if (bytes.empty()) return false;
  const auto first = static_cast<std::uint8_t>(bytes.front());
  if (codec == Codec::vp8) return (first & 0x01) == 0;
  if ((first >> 6) != 0b10) return false;
  const bool profile_3 = (first & 0x30) == 0x30;
  const std::uint8_t show_existing_frame = profile_3 ? (first & 0x04) : (first & 0x08);
  const std::uint8_t frame_type = profile_3 ? (first & 0x02) : (first & 0x04);
  return show_existing_frame == 0 && frame_type == 0;
}

// Milliseconds of `timecode` after `first`; none past what the table can hold.
std::optional<std::uint64_t> webm_frame_time_ms(std::uint64_t first, std::uint64_t timecode,
                                                std::uint64_t scale) {
  // A difference of up to 63 bits times a scale of up to 64 bits needs 127 bits, more than a
  // 64-bit product can hold.
  __extension__ using Wide = unsigned __int128;
  if (scale == 0) scale = 1;
  // The subtraction wraps and the cast makes it signed, so a first timecode of 2^64 - 5 and a
  // later one of 10 are 15 ticks apart. A frame before the first comes out negative and is given
  // time 0.
  const auto difference = static_cast<std::int64_t>(timecode - first);
  if (difference <= 0) return 0;
  const Wide product = static_cast<Wide>(difference) * scale;
  // A product below this bound gives a quotient that fits 64 bits. The division rounds down: 33
  // ticks at a scale of 500,000 are 16,500,000 ns, thus 16 ms.
  const Wide limit = static_cast<Wide>(nanoseconds_per_ms) << 64;
  if (product >= limit) return std::nullopt;
  return static_cast<std::uint64_t>(product / nanoseconds_per_ms);
}

// Made for a single parse: tracks and frames are appended to and not cleared, and they are
// complete only when parse returned no refusal.
class WebmParser {
 public:
  explicit WebmParser(std::string_view file) : file_(file) {}

  // Reads the siblings in `range` one by one. A header takes at least two bytes and a child's
  // content cannot pass the end of its parent, so the position moves forward each round and the
  // loop ends.
  Refusal parse(Span range, int depth) {
    if (depth > max_depth) return codes::sticker_unreadable;
    std::size_t position = range.begin;
    while (position < range.end) {
      Element element;
      if (Refusal refused = read_element(position, range.end, element)) return refused;
      if (Refusal refused = handle(element, depth)) return refused;
      // Tested after each element at each level, and an element that holds a block adds one frame,
      // so the vector stops growing at 201.
      if (frames.size() > max_frames) return codes::sticker_too_long;
      position = element.content.end;
    }
    return {};
  }

  std::string_view bytes(Span span) const { return file_.substr(span.begin, span.size()); }

  std::vector<WebmTrack> tracks;
  std::vector<WebmFrame> frames;
  // Nanoseconds per tick. The default makes a tick one millisecond when the file does not state a
  // scale.
  std::uint64_t timecode_scale = 1'000'000;

 private:
  // An EBML variable-length number at `position`, marker bit removed; `unknown` when every value
  // bit is set.
  Refusal read_vint(std::size_t& position, std::size_t end, std::uint64_t& value,
                    bool& unknown) const {
    // Leaves `position` alone on a refusal and moves it past the number on success. For 0x40 0x02
    // there is one leading zero, so the length is 2, the mask 0x3F and the value 2; a single 0xFF
    // gives 127 with `unknown` set.
    if (position >= end || file_[position] == 0) return codes::sticker_unreadable;
    const auto first = static_cast<std::uint8_t>(file_[position]);
    const std::size_t length = 1 + static_cast<std::size_t>(leading_zero_bits(first));
    if (length > end - position) return codes::sticker_unreadable;
    const std::uint8_t value_mask = static_cast<std::uint8_t>(0xFF >> length);
    value = first & value_mask;
    // At a length of eight the mask is 0, so this starts out true and the other seven bytes
    // decide.
    bool all_ones = (first & value_mask) == value_mask;
    for (std::size_t i = 1; i < length; ++i) {
      const auto byte = static_cast<std::uint8_t>(file_[position + i]);
      value = (value << 8) | byte;
      all_ones = all_ones && byte == 0xFF;
    }
    unknown = all_ones;
    position += length;
    return {};
  }

  // `position` is a copy: the caller goes on from element.content.end instead.
  Refusal read_element(std::size_t position, std::size_t end, Element& element) const {
    if (position >= end || file_[position] == 0) return codes::sticker_unreadable;
    const std::size_t id_length =
        1 + static_cast<std::size_t>(leading_zero_bits(static_cast<std::uint8_t>(file_[position])));
    if (id_length > end - position) return codes::sticker_unreadable;
    // Unlike in read_vint the marker bits stay in, to match the constants in `ids`. At most eight
    // bytes are shifted in, which fills the 64 bits without loss.
    element.id = 0;
    for (std::size_t i = 0; i < id_length; ++i) {
      element.id = (element.id << 8) | static_cast<std::uint8_t>(file_[position + i]);
    }
    position += id_length;
    std::uint64_t size = 0;
    bool unknown = false;
    if (Refusal refused = read_vint(position, end, size, unknown)) return refused;
    if (unknown) {
      // Only a master element may leave its size open (RFC 8794, section 6.2): on any other it
      // would take in what follows it, such as the padding of an encrypted chat's copy.
      if (!is_master(element.id)) return codes::sticker_unreadable;
      // An open-sized master runs to the end of its parent, so whatever follows it there is read
      // as its child, one level deeper.
      element.content = {position, end};
    } else {
      // Compared with what is left rather than added to `position`, so a huge size cannot wrap
      // around; past this test the cast below loses nothing.
      if (size > end - position) return codes::sticker_unreadable;
      element.content = {position, position + static_cast<std::size_t>(size)};
    }
    return {};
  }

  // Big-endian and at most eight bytes; empty content is the number 0.
  Refusal read_unsigned(Span content, std::uint64_t& value) const {
    if (content.size() > 8) return codes::sticker_unreadable;
    value = 0;
    for (char byte : bytes(content)) value = (value << 8) | static_cast<std::uint8_t>(byte);
    return {};
  }

  // Clamps instead of cutting: a stored 4,294,967,808 (2^32 + 512) would otherwise turn into 512
  // and pass the side check.
  static std::uint32_t pixels(std::uint64_t stored) {
    constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    return stored >= most ? most : static_cast<std::uint32_t>(stored);
  }

  // Chooses by ID alone and does not check which parent the element stands in. Unlisted elements
  // are skipped without a refusal.
  Refusal handle(const Element& element, int depth) {
    switch (element.id) {
      case ids::segment:
      case ids::info:
      case ids::tracks:
      case ids::video:
      case ids::cluster:
        return parse(element.content, depth + 1);
      case ids::track_entry:
        // Added before its children are read, because handle_track_field writes into the last
        // track.
        tracks.emplace_back();
        return parse(element.content, depth + 1);
      case ids::timecode_scale:
        return read_unsigned(element.content, timecode_scale);
      case ids::timecode:
        // Holds for the blocks read after it, until another Timecode replaces it; a block that
        // comes before its cluster's Timecode would be given the earlier value.
        return read_unsigned(element.content, cluster_timecode_);
      case ids::track_number:
      case ids::track_type:
      case ids::codec_id:
      case ids::pixel_width:
      case ids::pixel_height:
        return handle_track_field(element);
      case ids::simple_block:
        // A SimpleBlock has no room for additions, so a frame stored this way on the chosen track
        // ends in sticker_no_alpha.
        return read_block(element.content, std::nullopt);
      case ids::block_group:
        return read_block_group(element.content);
      default:
        return {};
    }
  }

  Refusal handle_track_field(const Element& element) {
    // A field met before any TrackEntry has no track to go to, and back() on an empty vector is
    // undefined.
    if (tracks.empty()) return codes::sticker_unreadable;
    WebmTrack& track = tracks.back();
    if (element.id == ids::codec_id) {
      track.codec_id = utf8_lossy(bytes(element.content));
      return {};
    }
    std::uint64_t value = 0;
    if (Refusal refused = read_unsigned(element.content, value)) return refused;
    switch (element.id) {
      case ids::track_number:
        track.number = value;
        break;
      case ids::track_type:
        // Type 1 is video in Matroska.
        track.is_video = value == 1;
        break;
      case ids::pixel_width:
        track.width = pixels(value);
        break;
      // Only pixel_height can arrive here: handle passes on five IDs and the other four are dealt
      // with above.
      default:
        track.height = pixels(value);
        break;
    }
    return {};
  }

  // Calls on_child(element) for each element of `range`.
  template <class F>
  Refusal each_child(Span range, F&& on_child) const {
    // Counts no depth, since its callers nest it at most three deep: group, additions, BlockMore.
    std::size_t position = range.begin;
    while (position < range.end) {
      Element child;
      if (Refusal refused = read_element(position, range.end, child)) return refused;
      if (Refusal refused = on_child(child)) return refused;
      position = child.content.end;
    }
    return {};
  }

  // The alpha of a BlockMore: its BlockAdditional when its BlockAddID is 1 (1 when absent).
  Refusal read_block_more(Span content, std::optional<Span>& alpha) const {
    std::uint64_t add_id = 1;
    std::optional<Span> additional;
    Refusal refused = each_child(content, [&](const Element& child) -> Refusal {
      if (child.id == ids::block_add_id) return read_unsigned(child.content, add_id);
      if (child.id == ids::block_additional) additional = child.content;
      return {};
    });
    if (refused) return refused;
    // Decided after the loop because the BlockAddID may stand behind the BlockAdditional. Empty
    // data counts as no alpha.
    if (add_id == 1 && additional && !additional->empty()) alpha = additional;
    return {};
  }

  // Collects first and adds the frame at the end, so the additions may stand before or after the
  // Block. Of several Blocks the last is used, of several alphas the first.
  Refusal read_block_group(Span content) {
    std::optional<Span> block;
    std::optional<Span> alpha;
    Refusal refused = each_child(content, [&](const Element& child) -> Refusal {
      if (child.id == ids::block) {
        block = child.content;
      } else if (child.id == ids::block_additions) {
        return each_child(child.content, [&](const Element& more) -> Refusal {
          if (more.id != ids::block_more) return {};
          std::optional<Span> found;
          if (Refusal bad = read_block_more(more.content, found)) return bad;
          if (!alpha) alpha = found;
          return {};
        });
      }
      return {};
    });
    if (refused) return refused;
    if (!block || block->empty()) return codes::sticker_unreadable;
    return read_block(*block, alpha);
  }

  // A block is the track number, a signed 16-bit time relative to the cluster, one flags byte and
  // then the frame.
  Refusal read_block(Span content, std::optional<Span> alpha) {
    std::size_t position = content.begin;
    std::uint64_t track = 0;
    bool unknown = false;
    if (Refusal refused = read_vint(position, content.end, track, unknown)) return refused;
    constexpr std::size_t timecode_and_flags = 3;
    // `<=` also refuses a block with nothing behind the flags, so a stored frame has at least one
    // byte.
    if (content.end - position <= timecode_and_flags) return codes::sticker_unreadable;
    // The cast to 16 bits gives the sign: 0xFFFE is -2, and with a cluster timecode of 1000 the
    // frame stands at 998.
    const auto relative =
        static_cast<std::int16_t>((static_cast<std::uint8_t>(file_[position]) << 8) |
                                  static_cast<std::uint8_t>(file_[position + 1]));
    const auto flags = static_cast<std::uint8_t>(file_[position + 2]);
    if ((flags & 0x06) != 0) return codes::sticker_unreadable;  // laced
    position += timecode_and_flags;
    // Timecodes wrap as the file's unsigned ticks do; times are taken as signed differences.
    const std::uint64_t timecode = cluster_timecode_ + static_cast<std::uint64_t>(relative);
    frames.push_back({{position, content.end}, track, timecode, alpha});
    return {};
  }

  std::string_view file_;
  std::uint64_t cluster_timecode_ = 0;
};

// Writes the lowest `width` bytes, highest first: 320 in two bytes is 0x01 0x40. Higher bytes
// would be dropped silently, so callers have to keep to the range.
void put_be(std::string& out, std::uint64_t value, int width) {
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// The first match in file order wins, by track type or by codec name, and later tracks are not
// tried. A video track with another codec is thus chosen here and refused by the caller.
const WebmTrack* webm_video_track(const std::vector<WebmTrack>& tracks) {
  for (const WebmTrack& track : tracks) {
    const bool vp_codec = track.codec_id && track.codec_id->size() > 3 &&
                          std::string_view(*track.codec_id).starts_with("V_VP");
    if (track.is_video || vp_codec) return &track;
  }
  return nullptr;
}

}  // namespace

core::CoreResult<StickerBody> stickers_webm_frames(std::string_view content_type,
                                                   std::string_view bytes) {
  if (!sticker_type_is(content_type, "video/webm")) {
    return core::fail(core::CoreError::api_local(codes::file_not_inline));
  }
  WebmParser parser(bytes);
  if (Refusal refused = parser.parse({0, bytes.size()}, 0))
    return core::fail(core::CoreError::api_local(*refused));

  const WebmTrack* track = webm_video_track(parser.tracks);
  if (track == nullptr) return core::fail(core::CoreError::api_local(codes::sticker_unreadable));
  Codec codec;
  // An absent codec ID compares unequal to both names and ends in sticker_bad_format.
  if (track->codec_id == "V_VP9") {
    codec = Codec::vp9;
  } else if (track->codec_id == "V_VP8") {
    codec = Codec::vp8;
  } else {
    return core::fail(core::CoreError::api_local(codes::sticker_bad_format));
  }
  const auto side_fits = [](std::uint32_t side) { return side >= 1 && side <= max_side_pixels; };
  if (!side_fits(track->width) || !side_fits(track->height)) {
    return core::fail(core::CoreError::api_local(codes::sticker_bad_size));
  }
  // The pointers into parser.frames stay valid because nothing is parsed after this point.
  std::vector<const WebmFrame*> frames;
  for (const WebmFrame& frame : parser.frames) {
    if (frame.track == track->number) frames.push_back(&frame);
  }
  if (frames.empty()) return core::fail(core::CoreError::api_local(codes::sticker_unreadable));
  // Has to run before the alphas are dereferenced below.
  for (const WebmFrame* frame : frames) {
    if (!frame->alpha) return core::fail(core::CoreError::api_local(codes::sticker_no_alpha));
  }
  const WebmFrame& first = *frames.front();
  // Data and alpha are separate streams, so each needs its own key frame to start from.
  if (!webm_is_keyframe(codec, parser.bytes(first.data)) ||
      !webm_is_keyframe(codec, parser.bytes(*first.alpha))) {
    return core::fail(core::CoreError::api_local(codes::sticker_unreadable));
  }

  std::string table;
  // 13 is the fixed part of a frame entry (4 + 1 + 4 + 4); the 16 covers the 7-byte head.
  table.reserve(bytes.size() + 13 * frames.size() + 16);
  put_be(table, static_cast<std::uint64_t>(codec), 1);
  put_be(table, track->width, 2);
  put_be(table, track->height, 2);
  put_be(table, frames.size(), 2);
  std::uint64_t previous_ms = 0;
  for (const WebmFrame* frame : frames) {
    const auto time_ms = webm_frame_time_ms(first.timecode, frame->timecode, parser.timecode_scale);
    if (!time_ms) return core::fail(core::CoreError::api_local(codes::sticker_too_long));
    // Equal times pass, but 0, 40, 33 is refused.
    if (*time_ms < previous_ms)
      return core::fail(core::CoreError::api_local(codes::sticker_unreadable));
    // This limit also keeps the time within its four-byte field.
    if (*time_ms > max_time_ms)
      return core::fail(core::CoreError::api_local(codes::sticker_too_long));
    previous_ms = *time_ms;
    const std::string_view data = parser.bytes(frame->data);
    const std::string_view alpha = parser.bytes(*frame->alpha);
    const std::uint64_t key_flags = (webm_is_keyframe(codec, data) ? 0x01 : 0x00) |
                                    (webm_is_keyframe(codec, alpha) ? 0x02 : 0x00);
    put_be(table, *time_ms, 4);
    put_be(table, key_flags, 1);
    put_be(table, data.size(), 4);
    put_be(table, alpha.size(), 4);
    table.append(data);
    table.append(alpha);
  }
  return StickerBody{std::string(sticker_frames_type), std::move(table)};
}

}  // namespace zelto::chat

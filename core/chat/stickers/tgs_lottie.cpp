/*
 * Unpacks a gzip sticker file into its Lottie JSON and lets it through only within limits on
 * unpacked size, picture sides, frame rate and duration. The bytes go through gunzip_bounded, the
 * text then drives HeadReader as a stream of parser events, and head_acceptable judges the few
 * values collected. No document tree is built, so the many members that do not matter cost no
 * memory. The JSON returned is the unpacked text itself, not a rewritten copy.
 */
#include "core/chat/stickers/tgs_lottie.hpp"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/base/error_codes.hpp"
#include "core/chat/stickers/sticker_text.hpp"

namespace zelto::chat {
namespace {

namespace codes = core::codes;

constexpr std::size_t max_lottie_bytes = 1'048'576;
constexpr std::uint64_t max_side_pixels = 512;
constexpr double max_frame_rate = 60;
// Compared with (op - ip) / fr, the length that the frame range takes at the document's own frame
// rate.
constexpr double max_duration_seconds = 3.05;

enum class Unpacked : std::uint8_t { done, too_large, broken };

// One gzip member, stopped once one byte more than the bound has come out.
Unpacked gunzip_bounded(std::string_view packed, std::string& out) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib accept a gzip wrapper only; raw deflate or zlib data
  // ends as broken.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return Unpacked::broken;
  // The one extra byte tells a text of exactly 1,048,576 bytes, which is allowed, from a longer
  // one.
  out.resize(max_lottie_bytes + 1);
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  std::size_t fed = 0;
  // Stands for every way out of the loop that sets no other result.
  Unpacked result = Unpacked::broken;
  for (;;) {
    if (stream.avail_in == 0 && fed < packed.size()) {
      // zlib counts input in a uInt, which can be narrower than size_t; pieces of at most 1 MiB
      // keep the cast below from cutting the length.
      const std::size_t piece = std::min<std::size_t>(packed.size() - fed, 1 << 20);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + fed));
      stream.avail_in = static_cast<uInt>(piece);
      fed += piece;
    }
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      // The member can end just as the extra byte is filled, so the size is tested here as well as
      // below.
      result = stream.total_out > max_lottie_bytes ? Unpacked::too_large : Unpacked::done;
      break;
    }
    // Tested before the status, because a full buffer already means the bound was passed, whatever
    // else zlib reports.
    if (stream.avail_out == 0) {
      result = Unpacked::too_large;
      break;
    }
    // Damaged data, or input that ended before the member did.
    if (status != Z_OK || (stream.avail_in == 0 && fed == packed.size())) break;
  }
  // Cuts the buffer to what was really written; otherwise the text would end in a run of zero
  // bytes, which the caller refuses.
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return result;
}

// The part of a Lottie document that is checked.
struct Head {
  std::optional<std::string> v;
  double fr = 0;
  double ip = 0;
  double op = 0;
  std::uint64_t w = 0;
  std::uint64_t h = 0;
  std::uint64_t layers = 0;
};

// Reads the head from the top object's members; every other member is skipped whatever it
// holds. A head member given twice, missing, or of the wrong kind fails the document.
class HeadReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return scalar(Value::null, 0); }
  bool boolean(bool) override { return scalar(Value::other, 0); }
  bool number_integer(number_integer_t value) override {
    return scalar(Value::negative, static_cast<double>(value));
  }
  bool number_unsigned(number_unsigned_t value) override {
    // Set before `scalar` is called, which reads it for `w` and `h`. Those sides are kept as
    // integers, so the double passed along is not used for them.
    unsigned_value_ = value;
    return scalar(Value::unsigned_integer, static_cast<double>(value));
  }
  bool number_float(number_float_t value, const string_t&) override {
    return scalar(Value::fraction, value);
  }
  bool string(string_t& value) override {
    text_ = std::move(value);
    return scalar(Value::text, 0);
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    // Only keys of the top object count. A "w" inside a layer sits deeper and leaves the pending
    // member alone.
    if (depth_ == 1) member_ = member_of(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

  // The head, when the document was one object holding every member of it.
  std::optional<Head> head() const {
    // A member seen is not enough: the bits must be complete, so a document without "op", for
    // example, gives no head.
    if (!top_was_object_ || seen_ != all_members) return std::nullopt;
    return head_;
  }

 private:
  enum class Value : std::uint8_t { null, negative, unsigned_integer, fraction, text, other };
  // Each member is one bit, so `seen_` can hold the set of those already read; all seven together
  // make 127.
  enum Member : std::uint8_t {
    none = 0,
    v = 1,
    fr = 2,
    ip = 4,
    op = 8,
    w = 16,
    h = 32,
    layers = 64
  };
  static constexpr std::uint8_t all_members = v | fr | ip | op | w | h | layers;

  static Member member_of(std::string_view name) {
    if (name == "v") return Member::v;
    if (name == "fr") return Member::fr;
    if (name == "ip") return Member::ip;
    if (name == "op") return Member::op;
    if (name == "w") return Member::w;
    if (name == "h") return Member::h;
    if (name == "layers") return Member::layers;
    return Member::none;
  }

  // Marks the member as read; false when it was read before.
  bool first_time(Member member) {
    if ((seen_ & member) != 0) return false;
    seen_ |= member;
    return true;
  }

  // Handles each value that is neither object nor array. Returning false stops the parser and
  // fails the document.
  bool scalar(Value kind, double number) {
    if (depth_ == 0) return false;  // the document is not an object
    // Direct elements of `layers` are counted whatever they are: [{}, 5, []] gives 3, the scalar
    // counted here and the other two in `open`.
    if (depth_ == 2 && in_layers_) ++head_.layers;
    if (depth_ != 1 || member_ == Member::none) return true;
    const Member member = member_;
    // Cleared as soon as the value arrives, so a key is matched with its own value only.
    member_ = Member::none;
    if (!first_time(member)) return false;
    const bool is_number =
        kind == Value::negative || kind == Value::unsigned_integer || kind == Value::fraction;
    switch (member) {
      case Member::v:
        if (kind == Value::text) head_.v = text_;
        // A null `v` passes here but leaves the head's `v` unset, which head_acceptable refuses
        // later.
        return kind == Value::text || kind == Value::null;
      case Member::fr:
      case Member::ip:
      case Member::op:
        (member == Member::fr ? head_.fr : member == Member::ip ? head_.ip : head_.op) = number;
        return is_number;
      case Member::w:
      case Member::h:
        (member == Member::w ? head_.w : head_.h) = unsigned_value_;
        // For any other kind the value just stored may be left over from an earlier number;
        // returning false discards the whole head. A side written as 512.0 arrives as a fraction
        // and is refused too.
        return kind == Value::unsigned_integer;
      default:
        return false;  // layers must be an array
    }
  }

  // Counterpart of `scalar` for objects and arrays. Inside the top object the depth is 1, so a
  // value of depth 2 is an element of one of its members.
  bool open(bool array) {
    if (depth_ == 0) {
      if (array) return false;
      top_was_object_ = true;
    } else if (depth_ == 1 && member_ != Member::none) {
      const Member member = member_;
      member_ = Member::none;
      // An object or array is right for `layers` alone, and there only as an array: "w": [512] or
      // "layers": {} fails the document.
      if (member != Member::layers || !array || !first_time(member)) return false;
      in_layers_ = true;
    } else if (depth_ == 2 && in_layers_) {
      ++head_.layers;
    }
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    // Depth 1 means a member of the top object has just closed. Without this reset, elements of a
    // later array would be counted as layers.
    if (depth_ == 1) in_layers_ = false;
    return true;
  }

  Head head_;
  std::uint8_t seen_ = 0;
  int depth_ = 0;
  Member member_ = Member::none;
  bool in_layers_ = false;
  bool top_was_object_ = false;
  std::uint64_t unsigned_value_ = 0;
  std::string text_;
};

// The frame rate is tested above zero before it divides. At 60 frames a second, frames 0 to 180
// last 3 seconds and pass, while 0 to 184 last about 3.07 and are refused.
bool head_acceptable(const Head& head) {
  const auto side_fits = [](std::uint64_t side) { return side >= 1 && side <= max_side_pixels; };
  return head.v && head.layers >= 1 && side_fits(head.w) && side_fits(head.h) && head.fr > 0 &&
         head.fr <= max_frame_rate && std::isfinite(head.op) && head.ip < head.op &&
         (head.op - head.ip) / head.fr <= max_duration_seconds;
}

}  // namespace

core::CoreResult<StickerBody> stickers_tgs_lottie(std::string_view content_type,
                                                  std::string_view bytes) {
  // Looked at before any unpacking, so a file of another type is turned away by its type and not
  // as unreadable.
  if (!sticker_type_is(content_type, "application/x-tgsticker")) {
    return core::fail(core::CoreError::api_local(codes::file_not_inline));
  }
  std::string lottie;
  switch (gunzip_bounded(bytes, lottie)) {
    case Unpacked::broken:
      return core::fail(core::CoreError::api_local(codes::sticker_unreadable));
    case Unpacked::too_large:
      return core::fail(core::CoreError::api_local(codes::sticker_too_large));
    case Unpacked::done:
      break;
  }
  // The parser takes a NUL byte for the end of its input and skips a byte order mark: refused
  // here, as neither belongs in the text.
  const bool plain_text = lottie.find('\0') == std::string::npos &&
                          !std::string_view(lottie).starts_with("\xEF\xBB\xBF");
  HeadReader reader;
  // Strict: one value, nothing after it but JSON white space.
  const bool read =
      plain_text && nlohmann::json::sax_parse(lottie.begin(), lottie.end(), &reader,
                                              nlohmann::json::input_format_t::json, true);
  // The reader is asked only after a complete parse; a parse that broke off may have left a partly
  // filled head.
  const std::optional<Head> head = read ? reader.head() : std::nullopt;
  if (!head || !head_acceptable(*head))
    return core::fail(core::CoreError::api_local(codes::sticker_unreadable));
  return StickerBody{"application/json", std::move(lottie)};
}

}  // namespace zelto::chat

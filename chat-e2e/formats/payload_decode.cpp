/*
 * Turns a padded plaintext back into a Payload and accepts it only if its encoding is the
 * canonical one. payload_decode strips the padding, PayloadReader walks the CBOR, and the result
 * is encoded again and compared with the input before payload_validate checks the limits. The walk
 * itself is lenient about unknown keys and key order; the byte comparison is what refuses them.
 * Faults are not returned by the reading methods but kept in the shared CborReader, so placeholder
 * values flow on until a failed() check, and collected optionals may be dereferenced only after
 * one.
 */
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <set>
#include <string_view>

#include "chat-e2e/formats/cbor_reader.hpp"
#include "chat-e2e/formats/payload_codec.hpp"
#include "chat-e2e/formats/payload_validate.hpp"

namespace zelto::chat_e2e {
namespace {

// Reads the payload's records from the tolerant reader; the first fault sticks in the reader.
class PayloadReader {
 public:
  explicit PayloadReader(CborReader& reader) : r_(reader) {}

  // Collects each field in an optional first, so that a field that was absent can be told from one
  // that was sent as zero.
  Payload payload() {
    Payload p;
    std::optional<std::uint8_t> v;
    std::optional<Id16> id;
    std::optional<std::int64_t> at;
    std::optional<Body> b;
    read_map({"v", "id", "at", "b"}, [&](std::string_view key) {
      if (key == "v") v = narrow<std::uint8_t>(r_.read_unsigned(), "v");
      if (key == "id") id = id16();
      if (key == "at") at = r_.read_integer();
      if (key == "b") b = body();
    });
    // A missing field fails the reader, so the single failed() check after these calls covers the
    // four dereferences that follow it.
    require(v, "v");
    require(id, "id");
    require(at, "at");
    require(b, "b");
    if (r_.failed()) return p;
    p.v = *v;
    p.id = *id;
    p.at = *at;
    p.b = std::move(*b);
    return p;
  }

 private:
  // Every field any body kind has; which of them the tag needs is sorted out once the whole map
  // is read, since `t` may come anywhere in it.
  struct BodyFields {
    std::optional<std::string> t, text, caption, emoji, question, url, title, description, site;
    std::optional<Id16> reply, target;
    std::optional<std::vector<Mention>> mentions;
    std::optional<std::vector<FileRef>> files;
    std::optional<bool> voice, on, multi;
    std::optional<std::vector<std::string>> options;
    std::optional<std::vector<std::uint8_t>> choices, image;
    std::optional<std::uint16_t> width, height;
  };

  // Walks one map and hands each known key to `on_key`, which must consume exactly that key's
  // value; reading less or more would make the next value be taken for a key.
  template <class OnKey>
  void read_map(std::initializer_list<std::string_view> known, OnKey on_key) {
    auto map = r_.enter_map();
    std::set<std::string, std::less<>> seen;
    while (r_.next(map)) {
      const std::string key = r_.read_text();
      if (r_.failed()) return;
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        // The value of an unknown key still has to be consumed to reach the next key. The field is
        // then lost, so the comparison in payload_decode refuses the plaintext.
        r_.skip();
        continue;
      }
      // Without this check a repeated field would silently overwrite the first one. Only known
      // keys get this far, so a repeated unknown key is skipped twice.
      if (!seen.insert(key).second) {
        r_.fail("duplicate field " + key);
        return;
      }
      on_key(key);
    }
  }

  template <class T>
  void require(const std::optional<T>& field, std::string_view key) {
    if (!field) r_.fail("missing field " + std::string(key));
  }

  // Refuses a value that does not fit instead of cutting it down: for an 8-bit field 255 passes,
  // while 256 would otherwise turn into 0. The 0 returned on failure is only a placeholder.
  template <class T>
  T narrow(std::uint64_t value, std::string_view key) {
    if (value > std::numeric_limits<T>::max()) {
      r_.fail(std::string(key) + " out of range");
      return 0;
    }
    return static_cast<T>(value);
  }

  // Reads a byte string that must have exactly `size` bytes. On a fault the result is all zeros
  // and the reader is failed, so callers must check before using it.
  template <std::size_t size>
  std::array<std::uint8_t, size> fixed() {
    std::array<std::uint8_t, size> out{};
    const crypto::SecretBytes bytes = r_.read_bytes();
    if (r_.failed()) return out;
    if (bytes.size() != size) {
      r_.fail(size == 16 ? "want 16 bytes" : "want 32 bytes");
      return out;
    }
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
  }
  Id16 id16() { return fixed<16>(); }
  Key32 key32() { return fixed<32>(); }

  std::vector<std::uint8_t> plain_bytes() {
    const crypto::SecretBytes bytes = r_.read_bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }

  // Takes the element type from what `read` returns; each call of `read` must consume exactly one
  // element.
  template <class Read>
  auto array(Read read) {
    std::vector<decltype(read())> out;
    auto items = r_.enter_array();
    while (r_.next(items)) out.push_back(read());
    return out;
  }

  // An optional field written as null reads as absent.
  template <class Read>
  auto optional(Read read) -> std::optional<decltype(read())> {
    // Absent fields are not written by the encoder, so a plaintext that spells one out as null
    // reads well here but fails payload_decode's comparison.
    if (r_.skip_null()) return std::nullopt;
    return read();
  }

  Mention mention() {
    std::optional<Id16> user;
    std::optional<std::uint32_t> at, len;
    read_map({"user", "at", "len"}, [&](std::string_view key) {
      if (key == "user") user = id16();
      if (key == "at") at = narrow<std::uint32_t>(r_.read_unsigned(), "at");
      if (key == "len") len = narrow<std::uint32_t>(r_.read_unsigned(), "len");
    });
    require(user, "user");
    require(at, "at");
    require(len, "len");
    if (r_.failed()) return {};
    return Mention{*user, *at, *len};
  }

  // Optional fields go straight into the result, while the six required ones wait in optionals
  // until their presence is proven.
  FileRef file() {
    FileRef f;
    std::optional<Id16> upload;
    std::optional<Key32> key, sha256;
    std::optional<std::uint64_t> size;
    std::optional<std::string> name, mime;
    read_map({"upload", "key", "size", "sha256", "name", "mime", "width", "height", "duration_ms",
              "waveform", "thumb"},
             [&](std::string_view k) {
               if (k == "upload") upload = id16();
               if (k == "key") key = key32();
               if (k == "size") size = r_.read_unsigned();
               if (k == "sha256") sha256 = key32();
               if (k == "name") name = r_.read_text();
               if (k == "mime") mime = r_.read_text();
               // Passing `k` on lets one lambda serve both dimensions and still name the right
               // field in the error.
               auto u32 = [&] { return narrow<std::uint32_t>(r_.read_unsigned(), k); };
               if (k == "width") f.width = optional(u32);
               if (k == "height") f.height = optional(u32);
               if (k == "duration_ms") f.duration_ms = optional([&] { return r_.read_unsigned(); });
               if (k == "waveform") f.waveform = optional([&] { return plain_bytes(); });
               // Null leaves the pointer empty; anything else is a whole file record read by
               // recursion. A preview inside a preview is therefore parsed here and refused only
               // later, by payload_validate.
               if (k == "thumb" && !r_.skip_null()) f.thumb = std::make_shared<FileRef>(file());
             });
    // The first fault sticks, so when several fields are missing the error names the first one in
    // this order.
    for (auto [present, field] :
         {std::pair{upload.has_value(), "upload"}, std::pair{key.has_value(), "key"},
          std::pair{size.has_value(), "size"}, std::pair{sha256.has_value(), "sha256"},
          std::pair{name.has_value(), "name"}, std::pair{mime.has_value(), "mime"}}) {
      if (!present) r_.fail("missing field " + std::string(field));
    }
    if (r_.failed()) return f;
    f.upload = *upload;
    f.key = *key;
    f.size = *size;
    f.sha256 = *sha256;
    f.name = std::move(*name);
    f.mime = std::move(*mime);
    return f;
  }

  // Reads the map without knowing the body's kind, so the value type of each key has to be the
  // same for every kind that uses it.
  Body body() {
    BodyFields f;
    auto text = [&] { return r_.read_text(); };
    auto boolean = [&] { return r_.read_bool(); };
    read_map({"t",      "text",  "reply",       "mentions", "files",   "caption", "voice",
              "target", "emoji", "on",          "question", "options", "multi",   "choices",
              "url",    "title", "description", "site",     "image",   "width",   "height"},
             [&](std::string_view k) {
               if (k == "t") f.t = text();
               if (k == "text") f.text = text();
               if (k == "reply") f.reply = optional([&] { return id16(); });
               if (k == "mentions") {
                 // Null and an empty list both end as no mentions in the body. The encoder leaves
                 // the field out in that case, so either spelling is refused as not canonical.
                 f.mentions = optional([&] { return array([&] { return mention(); }); });
               }
               if (k == "files") f.files = array([&] { return file(); });
               if (k == "caption") f.caption = optional(text);
               if (k == "voice") f.voice = boolean();
               if (k == "target") f.target = id16();
               if (k == "emoji") f.emoji = text();
               if (k == "on") f.on = boolean();
               if (k == "question") f.question = text();
               if (k == "options") f.options = array(text);
               if (k == "multi") f.multi = boolean();
               if (k == "choices") {
                 // Only the 8-bit range is enforced here; the limit on the choice numbers and
                 // their order belong to payload_validate.
                 f.choices = array([&] { return narrow<std::uint8_t>(r_.read_unsigned(), k); });
               }
               if (k == "url") f.url = text();
               if (k == "title") f.title = optional(text);
               if (k == "description") f.description = optional(text);
               if (k == "site") f.site = optional(text);
               if (k == "image") f.image = optional([&] { return plain_bytes(); });
               // A link preview's dimensions are 16-bit where a file's are 32-bit: 65535 passes
               // and 65536 fails as "width out of range".
               auto u16 = [&] { return narrow<std::uint16_t>(r_.read_unsigned(), k); };
               if (k == "width") f.width = optional(u16);
               if (k == "height") f.height = optional(u16);
             });
    require(f.t, "t");
    // from_tag dereferences the tag at once, so a missing one has to stop here.
    if (r_.failed()) return {};
    return from_tag(f);
  }

  // Builds the body for the tag, moving strings and lists out of `f`, which is spent afterwards.
  // Fields of other kinds are ignored here: a "delete" body that also carries "text" loses it, and
  // the comparison in payload_decode then refuses the plaintext. After a fault the returned body
  // is a default TextBody that callers must not use.
  Body from_tag(BodyFields& f) {
    const std::string& tag = *f.t;
    if (tag == "text") {
      require(f.text, "text");
      if (r_.failed()) return {};
      return TextBody{std::move(*f.text), f.reply, f.mentions.value_or(std::vector<Mention>{})};
    }
    if (tag == "files") {
      require(f.files, "files");
      if (r_.failed()) return {};
      // A missing "voice" reads as false, yet the encoder writes the field every time, so a body
      // without it does not pass the comparison.
      return FilesBody{std::move(*f.files), std::move(f.caption), f.reply, f.voice.value_or(false)};
    }
    if (tag == "edit") {
      require(f.target, "target");
      require(f.text, "text");
      if (r_.failed()) return {};
      return EditBody{*f.target, std::move(*f.text)};
    }
    if (tag == "delete") {
      require(f.target, "target");
      if (r_.failed()) return {};
      return DeleteBody{*f.target};
    }
    if (tag == "react") {
      require(f.target, "target");
      require(f.emoji, "emoji");
      require(f.on, "on");
      if (r_.failed()) return {};
      return ReactBody{*f.target, std::move(*f.emoji), *f.on};
    }
    if (tag == "poll") {
      require(f.question, "question");
      require(f.options, "options");
      require(f.multi, "multi");
      if (r_.failed()) return {};
      return PollBody{std::move(*f.question), std::move(*f.options), *f.multi};
    }
    if (tag == "vote") {
      require(f.target, "target");
      require(f.choices, "choices");
      if (r_.failed()) return {};
      return VoteBody{*f.target, std::move(*f.choices)};
    }
    if (tag == "link_preview") {
      require(f.target, "target");
      require(f.url, "url");
      if (r_.failed()) return {};
      return LinkPreviewBody{*f.target,
                             std::move(*f.url),
                             std::move(f.title),
                             std::move(f.description),
                             std::move(f.site),
                             std::move(f.image),
                             f.width,
                             f.height};
    }
    r_.fail("unknown body tag");
    return {};
  }

  CborReader& r_;
};

E2eError malformed(std::string detail) { return E2eError::malformed("payload", std::move(detail)); }

}  // namespace

E2eResult<Payload> payload_decode(crypto::BytesView plaintext) {
  if (!payload_is_bucket(plaintext.size())) return fail(malformed("not padded to a bucket"));
  // Scans back over the zeros to the marker. With a 200-byte encoding in a 256-byte bucket, the
  // marker is at index 200 and 55 zeros follow: `end` drops from 256 to 201, and the first 200
  // bytes are the encoding. Zeros that end the encoding itself are kept, since they stand before
  // the marker.
  std::size_t end = plaintext.size();
  while (end > 0 && plaintext[end - 1] == 0x00) --end;
  // Has to come before the marker check, where `end - 1` would wrap around at zero.
  if (end == 0) return fail(malformed("all zeros"));
  if (plaintext[end - 1] != 0x80) return fail(malformed("bad padding"));
  const crypto::BytesView encoding = plaintext.first(end - 1);

  CborReader reader(encoding);
  Payload payload = PayloadReader(reader).payload();
  // The payload may be half filled after a fault, so it must not be encoded or returned before
  // this check.
  if (reader.failed()) return fail(malformed(reader.error()));

  CborWriter again;
  payload_encode(payload, again);
  // The four-iterator form also compares lengths, so bytes left over after the payload's map are
  // refused, as are unknown fields and keys in another order.
  if (!std::equal(again.out().begin(), again.out().end(), encoding.begin(), encoding.end())) {
    return fail(malformed("not in canonical form"));
  }
  // The limits come last and apply to the payload that is returned, so callers receive one that
  // passed both the form and the content checks.
  ZELTO_TRY_VOID(payload_validate(payload));
  return payload;
}

}  // namespace zelto::chat_e2e

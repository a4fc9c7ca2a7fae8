/*
 * Writes a payload as CBOR in one fixed field order and pads the bytes to a bucket size.
 * payload_pad validates, encodes and pads in that order, while payload_decode calls payload_encode
 * again to compare its input byte for byte. Field order and the choice of which fields are left
 * out are thus part of the format: changing either makes the decoder refuse plaintexts encoded
 * before. Each map announces its entry count before its entries, so every count must match the
 * conditions under which the fields are written.
 */
#include "chat-e2e/formats/payload_codec.hpp"
#include "chat-e2e/formats/payload_validate.hpp"

namespace zelto::chat_e2e {
namespace {

// One map entry: its key, then its value.
void field_bytes(CborWriter& w, const char* key, crypto::BytesView value) {
  w.text(key);
  w.bytes(value);
}
void field_text(CborWriter& w, const char* key, std::string_view value) {
  w.text(key);
  w.text(value);
}
void field_uint(CborWriter& w, const char* key, std::uint64_t value) {
  w.text(key);
  w.unsigned_int(value);
}
void field_bool(CborWriter& w, const char* key, bool value) {
  w.text(key);
  w.boolean(value);
}

void write_file(const FileRef& file, CborWriter& w) {
  // Each presence test adds 0 or 1 to the six required fields: a file with a width, a height and a
  // preview announces 6 + 1 + 1 + 1 = 9 entries.
  w.map(6 + file.width.has_value() + file.height.has_value() + file.duration_ms.has_value() +
        file.waveform.has_value() + (file.thumb != nullptr));
  w.text("upload");
  w.bytes(file.upload);
  w.text("key");
  w.bytes(file.key);
  w.text("size");
  w.unsigned_int(file.size);
  w.text("sha256");
  w.bytes(file.sha256);
  w.text("name");
  w.text(file.name);
  w.text("mime");
  w.text(file.mime);
  if (file.width) field_uint(w, "width", *file.width);
  if (file.height) field_uint(w, "height", *file.height);
  if (file.duration_ms) field_uint(w, "duration_ms", *file.duration_ms);
  if (file.waveform) field_bytes(w, "waveform", *file.waveform);
  if (file.thumb) {
    w.text("thumb");
    write_file(*file.thumb, w);
  }
}

// Has one overload for each kind in Body; std::visit does not compile if a new kind lacks one.
struct BodyWriter {
  CborWriter& w;

  // `fields` leaves out the tag, which is added here: a delete body passes 1 and gets a map of 2.
  void head(std::size_t fields, const char* tag) {
    w.map(fields + 1);
    w.text("t");
    w.text(tag);
  }
  void operator()(const TextBody& b) {
    // An empty mention list must be left out of both the count and the entries.
    head(1 + b.reply.has_value() + !b.mentions.empty(), "text");
    field_text(w, "text", b.text);
    if (b.reply) field_bytes(w, "reply", *b.reply);
    if (!b.mentions.empty()) {
      w.text("mentions");
      w.array(b.mentions.size());
      for (const Mention& m : b.mentions) {
        w.map(3);
        field_bytes(w, "user", m.user);
        field_uint(w, "at", m.at);
        field_uint(w, "len", m.len);
      }
    }
  }
  void operator()(const FilesBody& b) {
    // The fixed 2 stands for "files" and "voice"; the latter is written even when false.
    head(2 + b.caption.has_value() + b.reply.has_value(), "files");
    w.text("files");
    w.array(b.files.size());
    for (const FileRef& file : b.files) write_file(file, w);
    if (b.caption) field_text(w, "caption", *b.caption);
    if (b.reply) field_bytes(w, "reply", *b.reply);
    field_bool(w, "voice", b.voice);
  }
  void operator()(const EditBody& b) {
    head(2, "edit");
    field_bytes(w, "target", b.target);
    field_text(w, "text", b.text);
  }
  void operator()(const DeleteBody& b) {
    head(1, "delete");
    field_bytes(w, "target", b.target);
  }
  void operator()(const ReactBody& b) {
    head(3, "react");
    field_bytes(w, "target", b.target);
    field_text(w, "emoji", b.emoji);
    field_bool(w, "on", b.on);
  }
  void operator()(const PollBody& b) {
    head(3, "poll");
    field_text(w, "question", b.question);
    w.text("options");
    w.array(b.options.size());
    for (const std::string& option : b.options) w.text(option);
    field_bool(w, "multi", b.multi);
  }
  void operator()(const VoteBody& b) {
    head(2, "vote");
    field_bytes(w, "target", b.target);
    w.text("choices");
    w.array(b.choices.size());
    // Choices go out as an array of integers and not as a byte string, which is how the decoder
    // reads them.
    for (std::uint8_t choice : b.choices) w.unsigned_int(choice);
  }
  void operator()(const LinkPreviewBody& b) {
    head(2 + b.title.has_value() + b.description.has_value() + b.site.has_value() +
             b.image.has_value() + b.width.has_value() + b.height.has_value(),
         "link_preview");
    field_bytes(w, "target", b.target);
    field_text(w, "url", b.url);
    if (b.title) field_text(w, "title", *b.title);
    if (b.description) field_text(w, "description", *b.description);
    if (b.site) field_text(w, "site", *b.site);
    if (b.image) field_bytes(w, "image", *b.image);
    if (b.width) field_uint(w, "width", *b.width);
    if (b.height) field_uint(w, "height", *b.height);
  }
};

// Picks the smallest bucket strictly larger than the encoding, because the marker needs a byte of
// its own: 255 bytes fit 256, but 256 need 512, and 16384 need 32768. An encoding of 65536 gives
// 81920, which payload_pad_encoding refuses.
std::size_t bucket_for(std::size_t encoded) {
  if (encoded < 256) return 256;
  if (encoded < 16'384) {
    std::size_t bucket = 512;
    while (bucket <= encoded) bucket *= 2;
    return bucket;
  }
  return (encoded / 16'384 + 1) * 16'384;
}

}  // namespace

bool payload_is_bucket(std::size_t size) {
  if (size < 256 || size > payload_max_bytes) return false;
  // A power of two shares no bit with the number below it: 512 & 511 is 0, while 768 & 767 is 512.
  if (size <= 16'384) return (size & (size - 1)) == 0;
  return size % 16'384 == 0;
}

void payload_encode(const Payload& payload, CborWriter& w) {
  w.map(4);
  field_uint(w, "v", payload.v);
  field_bytes(w, "id", payload.id);
  w.text("at");
  w.integer(payload.at);
  w.text("b");
  std::visit(BodyWriter{w}, payload.b);
}

E2eResult<crypto::SecretBytes> payload_pad(const Payload& payload) {
  ZELTO_TRY_VOID(payload_validate(payload));
  CborWriter writer;
  payload_encode(payload, writer);
  // The kind is passed along because the padding step sees only bytes and could not tell a link
  // preview from them.
  return payload_pad_encoding(writer.take(), std::holds_alternative<LinkPreviewBody>(payload.b));
}

E2eResult<crypto::SecretBytes> payload_pad_encoding(crypto::SecretBytes plaintext,
                                                    bool link_preview) {
  std::size_t bucket = bucket_for(plaintext.size());
  // Raises small previews to the common minimum; a larger one keeps the bucket its size calls for.
  if (link_preview && bucket < 32'768) bucket = 32'768;
  if (bucket > payload_max_bytes) return fail(E2eError::malformed("payload", "too large"));
  // Reserving the whole bucket first keeps the marker and the zeros from making the buffer grow
  // again.
  plaintext.reserve(bucket);
  // The marker is added even when no zeros follow it, as with 255 bytes in 256; the decoder relies
  // on finding it.
  plaintext.push_back(0x80);
  plaintext.resize(bucket, 0x00);
  return plaintext;
}

}  // namespace zelto::chat_e2e

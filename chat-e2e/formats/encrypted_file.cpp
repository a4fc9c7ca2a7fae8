#include "chat-e2e/formats/encrypted_file.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "base/random.hpp"
#include "chat-e2e/crypto/aes256_gcm.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/sha256_worker.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::uint8_t magic[4] = {'Q', 'Z', 'E', '1'};
constexpr std::size_t tag_bytes = crypto::aes256gcm_tag_bytes;
constexpr std::size_t chunk_bytes = file_segment_bytes + tag_bytes;
constexpr std::uint32_t last_index = 4'294'967'294;
// Segments in flight between the caller's thread and the hashing one while decrypting.
constexpr std::size_t pipeline_chunks = 8;
// Encrypting, the hashing thread may fall this many segments behind the reads: as it sets the
// pace, the caller must be woken while that thread still has a good many left to hash, or it
// runs dry while the caller is being scheduled.
constexpr std::size_t ring_chunks = 16;
// Segments read ahead of the one being sealed: few, so that it is still in this core's cache,
// and at least two, as the one after it tells whether it is the last.
constexpr std::size_t read_ahead_chunks = 4;
static_assert(read_ahead_chunks >= 2 && read_ahead_chunks <= ring_chunks);
// Sealed segments gather into writes of this many bytes, each ending on a multiple of it in the
// output. The page cache keeps a file written so in large folios; written a segment at a time
// at offsets the header and tags shift off every boundary, it took pages one or two at a time,
// and writing, syncing and deleting the file each cost about twice as much.
constexpr std::size_t output_bytes = std::size_t{1} << 20;

E2eError damaged(const char* detail) { return E2eError::malformed("encrypted file", detail); }

std::array<std::uint8_t, 12> nonce_for(const NoncePrefix& prefix, std::uint32_t index, bool last) {
  std::array<std::uint8_t, 12> nonce{};
  std::copy(prefix.begin(), prefix.end(), nonce.begin());
  for (int i = 0; i < 4; ++i) nonce[7 + i] = static_cast<std::uint8_t>(index >> (24 - 8 * i));
  nonce[11] = last ? 1 : 0;
  return nonce;
}

// Reads until the buffer is full or the input ends; the number of bytes read.
E2eResult<std::size_t> fill(ByteReader& source, std::span<std::uint8_t> buffer) {
  std::size_t got = 0;
  while (got < buffer.size()) {
    ZELTO_TRY(auto read, source.read(buffer.subspan(got)));
    if (read == 0) break;
    got += read;
  }
  return got;
}

}  // namespace

E2eResult<std::size_t> MemoryReader::read(std::span<std::uint8_t> out) {
  const std::size_t take = std::min(out.size(), left_.size());
  std::copy_n(left_.begin(), take, out.begin());
  left_ = left_.subspan(take);
  return take;
}

E2eStatus MemoryWriter::write(crypto::BytesView bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  return {};
}

E2eError file_error_from_io(std::string_view text) {
  return E2eError::storage_failure("file: " + std::string(text));
}

std::uint64_t encrypted_file_size(std::uint64_t plaintext_size) {
  const std::uint64_t segments =
      plaintext_size == 0 ? 1 : (plaintext_size + file_segment_bytes - 1) / file_segment_bytes;
  return file_header_bytes + plaintext_size + tag_bytes * segments;
}

E2eResult<EncryptedFileInfo> encrypt_file(const FileKey& key, ByteReader& source,
                                          ByteWriter& sink) {
  NoncePrefix prefix;
  if (auto drawn = base::SystemRandom::try_fill(prefix); !drawn) {
    return fail(E2eError::no_randomness(std::move(drawn).error()));
  }
  return encrypt_file_with_prefix(key, prefix, source, sink);
}

E2eResult<EncryptedFileInfo> encrypt_file_with_prefix(const FileKey& key, const NoncePrefix& prefix,
                                                      ByteReader& source, ByteWriter& sink) {
  auto cipher = crypto::Aes256Gcm::with_key(key);
  if (!cipher) return fail(E2eError::storage_failure("could not encrypt"));

  EncryptedFileInfo info;
  info.encrypted_size = file_header_bytes;
  // A ring of segments read, which the digest's thread hashes while this one seals the oldest
  // of those not yet sealed. Each is sealed into `out` after the header and the segments before
  // it, its tag after it: the ring's bytes are only read here while the other thread reads them
  // too, and written again only once their hashing is done. Writing over bytes just hashed made
  // every cache line the other core held move back, which cost as much as the hashing. Declared
  // before the digest, whose thread stops before they are wiped and freed.
  std::array<crypto::SecretBytes, ring_chunks> ring;  // each allocated once used
  // Each segment's plaintext: in the ring, or where the source holds it in memory, which is
  // hashed and sealed where it is, without the copy into the ring.
  std::array<crypto::BytesView, ring_chunks> plain{};
  std::array<std::uint64_t, ring_chunks> hashed{};  // the digest's number for each
  // What is not yet written, from a multiple of output_bytes in the output: the header and
  // sealed segments, nothing secret. It grows as needed, so a small file never takes all of it.
  crypto::Bytes out(file_header_bytes);
  std::copy(std::begin(magic), std::end(magic), out.begin());
  std::copy(prefix.begin(), prefix.end(), out.begin() + sizeof magic);
  std::size_t out_held = file_header_bytes;
  crypto::Sha256Worker digest;
  std::size_t oldest = 0, held = 0;
  bool ended = false;  // the input gave a short segment or none
  auto read_ahead = [&]() -> E2eStatus {
    const std::size_t at = (oldest + held) % ring_chunks;
    // Reading overwrites the last plaintext there; a segment used in place waits as well, so
    // the hashing thread is never handed more than the ring holds.
    digest.wait(hashed[at], ring_chunks / 2);
    crypto::BytesView piece = source.held();
    if (piece.size() >= file_segment_bytes) {
      piece = piece.first(file_segment_bytes);
      source.skip(file_segment_bytes);
    } else {
      ring[at].resize(file_segment_bytes);
      ZELTO_TRY(auto read, fill(source, ring[at]));
      piece = std::span(ring[at]).first(read);
    }
    ended = piece.size() < file_segment_bytes;
    // An empty read after a full segment makes that one the last; an empty file is one segment.
    if (piece.empty() && held > 0) return {};
    plain[at] = piece;
    hashed[at] = digest.add(piece);
    ++held;
    return {};
  };
  ZELTO_TRY_VOID(read_ahead());
  for (std::uint32_t index = 0;; ++index) {
    while (!ended && held < read_ahead_chunks) {
      ZELTO_TRY_VOID(read_ahead());
    }
    const bool last = ended && held == 1;
    const std::size_t size = plain[oldest].size();
    // A file of more than one segment fills the whole buffer: take it at once, not by doubling.
    if (!last && out.capacity() < output_bytes + chunk_bytes)
      out.reserve(output_bytes + chunk_bytes);
    if (out.size() < out_held + size + tag_bytes) out.resize(out_held + size + tag_bytes);
    const std::span<std::uint8_t> segment(out.data() + out_held, size);
    const std::span<std::uint8_t, tag_bytes> tag(out.data() + out_held + size, tag_bytes);
    if (!cipher->seal_into(nonce_for(prefix, index, last), plain[oldest], segment, tag)) {
      return fail(E2eError::storage_failure("could not encrypt"));
    }
    out_held += size + tag_bytes;
    if (out_held >= output_bytes) {
      ZELTO_TRY_VOID(sink.write(std::span(out).first(output_bytes)));
      std::memmove(out.data(), out.data() + output_bytes, out_held - output_bytes);
      out_held -= output_bytes;
    }
    info.size += size;
    info.encrypted_size += size + tag_bytes;
    if (last) break;
    if (index == last_index) return fail(E2eError::storage_failure("file too large"));
    oldest = (oldest + 1) % ring_chunks;
    --held;
  }
  ZELTO_TRY_VOID(sink.write(std::span(out).first(out_held)));
  ZELTO_TRY_VOID(sink.flush());
  info.sha256 = digest.finish();
  return info;
}

E2eStatus decrypt_file(const FileKey& key, ByteReader& source, ByteWriter& sink,
                       std::uint64_t expected_size, const FileDigest& expected_sha256) {
  FileDecryptor decryptor(key, expected_size, expected_sha256);
  return decryptor.finish(source, sink);
}

// Chunks in turn: the one being opened, the one after it, and the ones before, whose plaintext
// the digest's thread may still be hashing while this one writes it. A chunk is read into again
// only once its hashing is done. Declared before the digest, whose thread stops before they are
// wiped and freed.
struct FileDecryptor::State {
  std::uint64_t expected_size = 0;
  FileDigest expected_sha256{};
  std::unique_ptr<crypto::Aes256Gcm> cipher;  // none when the key was refused
  std::array<std::uint8_t, file_header_bytes> header{};
  std::size_t header_size = 0;
  bool header_read = false;
  NoncePrefix prefix{};
  std::array<crypto::SecretBytes, pipeline_chunks> chunks;  // each allocated once used
  std::array<std::uint64_t, pipeline_chunks> hashed{};      // the digest's number for each
  crypto::Sha256Worker digest;
  std::size_t current = 0;
  std::size_t current_size = 0;
  std::size_t next_size = 0;
  bool next_ready = false;  // the next chunk's hashing is done and it is allocated
  std::uint32_t index = 0;
  std::uint64_t total = 0;
  bool failed = false;
  bool finished = false;
};

FileDecryptor::FileDecryptor(const FileKey& key, std::uint64_t expected_size,
                             const FileDigest& expected_sha256)
    : state_(std::make_unique<State>()) {
  state_->expected_size = expected_size;
  state_->expected_sha256 = expected_sha256;
  state_->cipher = crypto::Aes256Gcm::with_key(key);
}

FileDecryptor::~FileDecryptor() = default;

E2eStatus FileDecryptor::take(ByteReader& source, ByteWriter& sink) {
  return advance(source, sink, false);
}

E2eStatus FileDecryptor::finish(ByteReader& source, ByteWriter& sink) {
  return advance(source, sink, true);
}

E2eStatus FileDecryptor::advance(ByteReader& source, ByteWriter& sink, bool at_end) {
  State& s = *state_;
  if (s.failed || s.finished) return fail(E2eError::storage_failure("decryption already ended"));
  E2eStatus done = step(source, sink, at_end);
  if (!done.ok()) s.failed = true;
  return done;
}

E2eStatus FileDecryptor::step(ByteReader& source, ByteWriter& sink, bool at_end) {
  State& s = *state_;
  if (!s.header_read) {
    ZELTO_TRY(auto got, fill(source, std::span(s.header).subspan(s.header_size)));
    s.header_size += got;
    if (s.header_size < file_header_bytes && !at_end) return {};
    if (s.header_size < file_header_bytes || !std::equal(magic, magic + 4, s.header.begin())) {
      return fail(damaged("not an encrypted file"));
    }
    std::copy(s.header.begin() + 4, s.header.end(), s.prefix.begin());
    if (!s.cipher) return fail(damaged("changed, reordered or cut short"));
    s.header_read = true;
    s.chunks[s.current].resize(chunk_bytes);
  }

  // The next chunk made ready to be read into: its last plaintext hashed, its room allocated.
  auto ready_next = [&s](std::size_t next) {
    if (s.next_ready) return;
    s.digest.wait(s.hashed[next], pipeline_chunks / 2);
    s.chunks[next].resize(chunk_bytes);
    s.next_ready = true;
  };
  // Opens `sealed`, the current chunk's own bytes or bytes the source holds, into the current
  // chunk; only once its tag is checked is the plaintext hashed and written.
  auto open_chunk = [&](crypto::BytesView sealed, bool last) -> E2eStatus {
    if (sealed.size() < tag_bytes) return fail(damaged("cut short"));
    const std::size_t text_size = sealed.size() - tag_bytes;
    const std::span<std::uint8_t> text(s.chunks[s.current].data(), text_size);
    const std::span<const std::uint8_t, tag_bytes> tag(sealed.data() + text_size, tag_bytes);
    const auto nonce = nonce_for(s.prefix, s.index, last);
    const bool opened = sealed.data() == text.data()
                            ? s.cipher->open(nonce, text, tag)
                            : s.cipher->open_into(nonce, sealed.first(text_size), text, tag);
    if (!opened) return fail(damaged("changed, reordered or cut short"));
    s.hashed[s.current] = s.digest.add(text);
    s.total += text_size;
    if (s.total > s.expected_size) return fail(damaged("larger than the message says"));
    return sink.write(text);
  };
  for (;;) {
    const std::size_t next = (s.current + 1) % s.chunks.size();
    // A whole chunk that the source holds in memory, with a byte after it to show it is not the
    // last, is opened from there into the chunk: this thread, which the hashing one waits on,
    // saves the copy.
    if (s.current_size == 0) {
      const crypto::BytesView held = source.held();
      if (held.size() > chunk_bytes) {
        ZELTO_TRY_VOID(open_chunk(held.first(chunk_bytes), false));
        source.skip(chunk_bytes);
        if (s.index == last_index) return fail(damaged("larger than the message says"));
        ++s.index;
        ready_next(next);
        s.current = next;
        s.next_ready = false;
        continue;
      }
    }
    if (s.current_size < chunk_bytes) {
      ZELTO_TRY(auto got, fill(source, std::span(s.chunks[s.current]).subspan(s.current_size)));
      s.current_size += got;
      // A short chunk is the last one, which only the end of the input tells.
      if (s.current_size < chunk_bytes && !at_end) return {};
    }
    bool last = s.current_size < chunk_bytes;
    if (!last) {
      ready_next(next);
      ZELTO_TRY(auto got, fill(source, std::span(s.chunks[next]).subspan(s.next_size)));
      s.next_size += got;
      // Whether a full chunk is the last one waits for a byte after it, or the end.
      if (s.next_size == 0 && !at_end) return {};
      last = s.next_size == 0;
    }
    ZELTO_TRY_VOID(open_chunk(std::span(s.chunks[s.current]).first(s.current_size), last));
    if (last) break;
    // No file of this format has more segments: the next nonce would repeat the first.
    if (s.index == last_index) return fail(damaged("larger than the message says"));
    ++s.index;
    s.current = next;
    s.current_size = s.next_size;
    s.next_size = 0;
    s.next_ready = false;
  }
  if (s.total != s.expected_size || s.digest.finish() != s.expected_sha256) {
    return fail(damaged("does not match the message"));
  }
  ZELTO_TRY_VOID(sink.flush());
  s.finished = true;
  return {};
}

}  // namespace zelto::chat_e2e

/*
 * Turns the text of the stored session item into a StoredSession and back. Reading has two stages:
 * read_item and read_kept collect ids and text views into a RawItem, then stored_session_read
 * decodes the keys and settles the case of an empty token. A fault in the JSON sends the whole
 * text to bare, whereas a bad key costs just that key or its kept entry. Writing builds the same
 * fields in one reserved buffer, zeroed once the secret is made.
 */
#include "core/session/stored_session.hpp"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/json_string.hpp"
#include "core/base/base64.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::core {

namespace {

constexpr std::size_t key_bytes = 32;

// The fields as read, before the keys are decoded. Views point into the parsed document.
struct RawKept {
  std::optional<Uuid> user;
  std::optional<std::string_view> key;
};
struct RawItem {
  std::optional<std::string_view> token;
  std::optional<std::string_view> key;
  std::optional<Uuid> user;
  std::vector<RawKept> kept;
};

// A malformed id is an error, not an empty field, so one bad id, even in a kept entry, makes the
// whole item read as a bare token.
json::Status read_uuid_text(json::Reader& r, std::optional<Uuid>& out) {
  std::string_view text;
  if (json::Status status = r.read(text); !status) return status;
  out = Uuid::parse(text);
  if (!out) return fail(r.error("not a UUID"));
  return {};
}

json::Status duplicate(json::Reader& r) { return fail(r.error("key given twice")); }

json::Status read_kept(json::Reader& r, RawKept& out) {
  bool seen_user = false;
  bool seen_key = false;
  json::Status status = r.object([&](std::string_view name) -> json::Status {
    if (name == "u") {
      if (std::exchange(seen_user, true)) return duplicate(r);
      return read_uuid_text(r, out.user);
    }
    if (name == "k") {
      if (std::exchange(seen_key, true)) return duplicate(r);
      std::string_view text;
      if (json::Status read = r.read(text); !read) return read;
      out.key = text;
      return {};
    }
    return r.skip();
  });
  if (!status) return status;
  // With both flags set and no error, both optionals hold a value; stored_session_read
  // dereferences them on that promise.
  if (!seen_user || !seen_key) return fail(r.error("kept entry needs \"u\" and \"k\""));
  return {};
}

json::Status read_item(json::Reader& r, RawItem& out) {
  // Flags, not the optionals, mark what was met, because a null leaves its optional empty:
  // "k":null followed by another "k" still counts as a repeat.
  bool seen_t = false;
  bool seen_k = false;
  bool seen_u = false;
  bool seen_p = false;
  json::Status status = r.object([&](std::string_view name) -> json::Status {
    if (name == "t") {
      if (std::exchange(seen_t, true)) return duplicate(r);
      std::string_view text;
      if (json::Status read = r.read(text); !read) return read;
      out.token = text;
      return {};
    }
    if (name == "k") {
      if (std::exchange(seen_k, true)) return duplicate(r);
      if (r.is_null()) return r.skip();
      std::string_view text;
      if (json::Status read = r.read(text); !read) return read;
      out.key = text;
      return {};
    }
    if (name == "u") {
      if (std::exchange(seen_u, true)) return duplicate(r);
      if (r.is_null()) return r.skip();
      return read_uuid_text(r, out.user);
    }
    if (name == "p") {
      if (std::exchange(seen_p, true)) return duplicate(r);
      return r.array([&]() -> json::Status {
        RawKept entry;
        if (json::Status read = read_kept(r, entry); !read) return read;
        out.kept.push_back(entry);
        return {};
      });
    }
    return r.skip();
  });
  if (!status) return status;
  if (!out.token) return fail(r.error("missing \"t\""));
  return r.done();
}

// Exactly 32 bytes of canonical base64, else none. The decoded copy is wiped.
std::optional<base::SecretBytes> decode_key(std::string_view text) {
  auto bytes = base64_decode(text);
  if (!bytes) return std::nullopt;
  std::optional<base::SecretBytes> key;
  // Another length, say 31 bytes, only skips the emplace, so the wipe below still runs.
  if (bytes->size() == key_bytes) key.emplace(std::span<const std::uint8_t>(*bytes));
  OPENSSL_cleanse(bytes->data(), bytes->size());
  return key;
}

StoredSession bare(base::SecretString text) { return StoredSession{std::move(text), {}, {}, {}}; }

// Base64 text has nothing that JSON must escape, so plain quotes are enough.
void append_key(std::string& out, std::span<const std::uint8_t> key) {
  std::string text = base64_encode(key);
  out += '"';
  out += text;
  out += '"';
  OPENSSL_cleanse(text.data(), text.size());
}

}  // namespace

StoredSession stored_session_read(base::SecretString text) {
  const std::string_view view = text.view();
  // The very first character decides: a text that starts with a space before "{" is already taken
  // as a bare token.
  if (view.empty() || view.front() != '{') return bare(std::move(text));

  auto document = json::Document::parse(view);
  if (!document) return bare(std::move(text));
  json::Reader reader(*document);
  RawItem raw;
  if (json::Status status = read_item(reader, raw); !status) return bare(std::move(text));

  StoredSession session;
  session.token = base::SecretString(*raw.token);
  if (raw.key) session.key = decode_key(*raw.key);
  session.user = raw.user;
  for (const RawKept& entry : raw.kept) {
    if (std::optional<base::SecretBytes> key = decode_key(*entry.key)) {
      session.kept.push_back(Kept{*entry.user, std::move(*key)});
    }
  }

  // With an empty token, user A, key K1 and a kept list of B alone, the result keeps B and then A
  // with K1. If A is already listed, the listed key stays and K1 is dropped; a user without a key,
  // or a key without a user, is dropped too.
  if (session.token.empty()) {
    if (session.user && session.key) {
      const Uuid user = *session.user;
      const bool listed = std::any_of(session.kept.begin(), session.kept.end(),
                                      [&](const Kept& kept) { return kept.user == user; });
      if (!listed) session.kept.push_back(Kept{user, std::move(*session.key)});
    }
    session.user.reset();
    session.key.reset();
  }
  return session;  // the item text wipes itself here, the document's strings too
}

base::SecretString stored_session_write(const StoredSession& session) {
  // Reserved up front so that the text is never reallocated: every byte of it is wiped below.
  constexpr std::size_t key_text = 46;
  constexpr std::size_t uuid_text = 38;
  const std::size_t bound = 64 + 6 * session.token.size() + key_text + uuid_text +
                            session.kept.size() * (16 + key_text + uuid_text);
  std::string out;
  out.reserve(bound);

  out += "{\"t\":";
  base::append_json_string(out, session.token.view());
  out += ",\"k\":";
  if (session.key) {
    append_key(out, session.key->view());
  } else {
    out += "null";
  }
  out += ",\"u\":";
  if (session.user) {
    out += '"' + session.user->to_string() + '"';
  } else {
    out += "null";
  }
  if (!session.kept.empty()) {
    out += ",\"p\":[";
    bool first = true;
    for (const Kept& kept : session.kept) {
      if (!std::exchange(first, false)) out += ',';
      out += "{\"u\":\"" + kept.user.to_string() + "\",\"k\":";
      append_key(out, kept.key.view());
      out += '}';
    }
    out += ']';
  }
  out += '}';

  // The secret must be built before the buffer is zeroed.
  base::SecretString text(out);
  OPENSSL_cleanse(out.data(), out.size());
  return text;
}

}  // namespace zelto::core

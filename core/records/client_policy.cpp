/*
 * Reads the administrators' policy from JSON, turning word flags into booleans and the minimum
 * desktop version into three numbers. The policy reader lists its fields once, handing each flag
 * to a word comparison and the version to a lenient reader built on version_parse. It fills a
 * local policy and moves that to the caller only after full success, so a failed read leaves the
 * caller's policy as it was.
 */
#include "core/records/client_policy.hpp"

#include <array>
#include <utility>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<PushPreviewLevel>, 3> push_preview_texts{{
    {"none", PushPreviewLevel::none},
    {"name", PushPreviewLevel::name},
    {"full", PushPreviewLevel::full},
}};

// A flag sent as a word: exactly `word` (byte for byte, no trimming) gives `when_word`, any other
// text the opposite. Only a string is a flag.
struct WordFlag {
  std::string_view word;
  bool when_word;

  json::Status operator()(json::Reader& r, bool& out) const {
    std::string_view text;
    if (json::Status status = r.read(text); !status) return status;
    // With {"off", false}, "off" gives false while "on", "OFF" and an empty text give true; with
    // {"on", true}, "On" gives false.
    out = text == word ? when_word : !when_word;
    return {};
  }
};

// What the minimum version key held: a version, or none for any other value.
struct MinVersion {
  std::optional<ClientVersion> version;
};

json::Status read_min_version(json::Reader& r, MinVersion& out) {
  out.version.reset();
  // A value of another kind must still be consumed, or the reader would not be past it when the
  // next field is due. The result is then a successful read with no version.
  if (r.peek() != json::Kind::string) return r.skip();
  std::string_view text;
  if (json::Status status = r.read(text); !status) return status;
  out.version = version_parse(text);
  return {};
}

// The length of the Unicode white-space character at the start (or, with `at_end`, the end) of
// the text, or 0 when there is none there.
std::size_t white_space_bytes(std::string_view text, bool at_end) {
  // Each entry is a whole UTF-8 character starting with its lead byte, so a match at the end of
  // valid text cannot begin inside another character.
  constexpr std::array<std::string_view, 18> multi_byte{
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
      "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
      "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
      "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F"};
  if (text.empty()) return 0;
  char edge = at_end ? text.back() : text.front();
  if (edge == ' ' || (edge >= '\t' && edge <= '\r')) return 1;
  auto matches = [&](std::string_view ws) {
    return at_end ? text.ends_with(ws) : text.starts_with(ws);
  };
  for (std::string_view ws : multi_byte) {
    if (matches(ws)) return ws.size();
  }
  if (matches("\xE3\x80\x80")) return 3;  // ideographic space
  return 0;
}

std::optional<std::uint16_t> version_part(std::string_view part) {
  // Four digits keep the value at 9999 or less, which fits 16 bits, so the loop needs no overflow
  // check. Leading zeros pass: "007" gives 7.
  if (part.empty() || part.size() > 4) return std::nullopt;
  std::uint16_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
  }
  return value;
}

}  // namespace

std::string ClientVersion::to_string() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::optional<ClientVersion> version_parse(std::string_view text) {
  while (std::size_t n = white_space_bytes(text, false)) text.remove_prefix(n);
  while (std::size_t n = white_space_bytes(text, true)) text.remove_suffix(n);
  // Taken off once, after the trimming: " v1.2.3" parses, while "v 1.2.3" and "vv1.2.3" leave a
  // non-digit in the first part and fail.
  if (text.starts_with('v')) text.remove_prefix(1);

  std::array<std::uint16_t, 3> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::size_t dot = text.find('.');
    bool last = i + 1 == parts.size();
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    std::optional<std::uint16_t> part = version_part(text.substr(0, dot));
    if (!part) return std::nullopt;
    parts[i] = *part;
    text.remove_prefix(last ? text.size() : dot + 1);
  }
  return ClientVersion{parts[0], parts[1], parts[2]};
}

json::Status read_json(json::Reader& reader, PushPreviewLevel& level) {
  return json::read_variant(reader, level, push_preview_texts);
}

void write_json(json::Writer& writer, PushPreviewLevel level) {
  writer.value(json::enum_text(push_preview_texts, level));
}

json::Status read_json(json::Reader& reader, ClientPolicy& policy) {
  ClientPolicy p;
  // The outer optional tells whether the key gave anything, the inner one whether that was a
  // version; without either, the policy has no minimum.
  std::optional<MinVersion> min_version;
  // The order of these fields is part of the format, since the array form assigns by position.
  json::Status status = json::read_struct(
      reader, "ClientPolicy", json::required("max_offline_seconds", p.max_offline_seconds),
      json::defaulted("read_receipts", p.read_receipts, WordFlag{"off", false}),
      json::defaulted("calls", p.calls, WordFlag{"on", true}),
      json::defaulted("video_calls", p.video_calls, WordFlag{"on", true}),
      json::defaulted("app_lock", p.app_lock, WordFlag{"required", true}),
      json::defaulted("push_preview_max", p.push_preview_max),
      json::defaulted("save_to_device", p.save_to_device, WordFlag{"off", false}),
      json::defaulted("screenshots", p.screenshots, WordFlag{"blocked", true}),
      json::defaulted("delete_window_seconds", p.delete_window_seconds),
      json::defaulted("delete_chats_for_everyone", p.delete_chats_for_everyone,
                      WordFlag{"off", false}),
      json::optional("desktop_min_version", min_version, read_min_version),
      json::defaulted("call_max_participants", p.call_max_participants));
  if (!status) return status;
  if (min_version) p.desktop_min_version = min_version->version;
  policy = std::move(p);
  return {};
}

}  // namespace zelto::core

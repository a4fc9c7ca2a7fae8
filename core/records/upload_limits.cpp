/*
 * Holds the upload limits: reading and writing them as JSON, completing them with built-in values,
 * and sharing the current set between threads. Reading alone doesn't complete them: a zero that
 * was sent stays zero until upload_limits_merge runs. The cache stores what it is given, so
 * merging has to happen before replace.
 */
#include "core/records/upload_limits.hpp"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <utility>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/utf8_valid.hpp"
#include "core/base/text_trim.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {
namespace {

std::string to_lower(std::string_view text) {
  const icu::UnicodeString wide = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  icu::UnicodeString lower = wide;
  // The root locale makes an extension lower-case the same way whatever the system language is.
  lower.toLower(icu::Locale::getRoot());
  std::string out;
  lower.toUTF8String(out);
  return out;
}

std::vector<std::string> normalise_extensions(const std::vector<std::string>& entries) {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const std::string& entry : entries) {
    std::string_view text = trim_white_space(entry);
    while (!text.empty() && text.front() == '.') text.remove_prefix(1);
    // An entry of only dots or white space has nothing left here and is dropped. An entry " .EXE"
    // is trimmed to ".EXE", loses its dot and is stored as "exe".
    if (text.empty()) continue;
    out.push_back(to_lower(text));
  }
  // Sorting must come before std::unique, which removes only neighbouring duplicates. Lower-casing
  // came earlier still, so "EXE" and ".exe" end up as one entry.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The order the writer writes the keys in; a key left out keeps the built-in value.
template <class R>  // UploadLimits, or const UploadLimits for writing
auto limits_fields(R& l) {
  return json::fields(json::defaulted("max_file_bytes", l.max_file_bytes),
                      json::defaulted("max_voice_bytes", l.max_voice_bytes),
                      json::defaulted("min_voice_ms", l.min_voice_ms),
                      json::defaulted("max_voice_ms", l.max_voice_ms),
                      json::defaulted("blocked_extensions", l.blocked_extensions),
                      json::defaulted("voice_types", l.voice_types),
                      json::defaulted("max_pending_uploads", l.max_pending_uploads),
                      json::defaulted("max_pending_bytes", l.max_pending_bytes));
}

}  // namespace

UploadLimits upload_limits_default() { return UploadLimits{}; }

UploadLimits upload_limits_merge(UploadLimits limits) {
  const UploadLimits builtin = upload_limits_default();
  if (limits.max_file_bytes == 0) limits.max_file_bytes = builtin.max_file_bytes;
  if (limits.max_voice_bytes == 0) limits.max_voice_bytes = builtin.max_voice_bytes;
  if (limits.min_voice_ms == 0) limits.min_voice_ms = builtin.min_voice_ms;
  // Runs after the minimum is filled in, since it compares against it. With a minimum of 200 and a
  // maximum of 800 the bound is 1,000, so the maximum becomes 900,000; a minimum of 5,000 with a
  // maximum of 3,000 ends the same way.
  if (limits.max_voice_ms < std::max<std::uint32_t>(limits.min_voice_ms, 1'000)) {
    limits.max_voice_ms = builtin.max_voice_ms;
  }
  if (limits.max_pending_uploads == 0) limits.max_pending_uploads = builtin.max_pending_uploads;
  if (limits.max_pending_bytes == 0) limits.max_pending_bytes = builtin.max_pending_bytes;
  limits.blocked_extensions = normalise_extensions(limits.blocked_extensions);
  return limits;
}

json::Status read_json(json::Reader& reader, UploadLimits& limits) {
  // Resetting first makes an absent key read as its built-in value and not as whatever the caller
  // had. The earlier contents are therefore gone even when the read fails.
  limits = upload_limits_default();
  return json::read_record(reader, limits_fields(limits));
}

void write_json(json::Writer& writer, const UploadLimits& limits) {
  json::write_fields(writer, limits_fields(limits));
}

UploadLimits UploadLimitsCache::get() const {
  const std::shared_lock lock(mutex_);
  // The copy is made while the shared lock is held, so a reader gets one whole set, never a mix of
  // two.
  return limits_ ? *limits_ : upload_limits_default();
}

void UploadLimitsCache::replace(UploadLimits limits) {
  // Built outside the lock: the lock covers the swap alone.
  std::optional<UploadLimits> next(std::move(limits));
  const std::unique_lock lock(mutex_);
  // The old value ends up in `next`, which is declared before the lock and so is destroyed after
  // the lock is released.
  limits_.swap(next);
}

}  // namespace zelto::core

/*
 * Decodes the Bot API's JSON answers into records and turns refusals into the import's error
 * codes. An answer is read as an envelope around the wanted record; then its ok flag decides
 * between handing out the result and mapping the refusal. The HTTP status counts only where the
 * body gives no code of its own.
 */
#include "core/chat/telegram/telegram_records.hpp"

#include <algorithm>
#include <cctype>

#include "core/base/error_codes.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {
namespace {

namespace json = core::json;

// The envelope around every answer. Only "ok" is required: a refusal brings no result, and a
// success brings neither description nor error code.
template <class T>
struct Reply {
  bool ok = false;
  std::optional<T> result;
  std::optional<std::string> description;
  std::optional<std::uint16_t> error_code;
};

template <class T>
json::Status read_json(json::Reader& reader, Reply<T>& reply) {
  return json::read_record(reader, json::required("ok", reply.ok),
                           json::optional("result", reply.result),
                           json::optional("description", reply.description),
                           json::optional("error_code", reply.error_code));
}

// The description matters only for 400, which covers many faults. It is upper-cased first, ASCII
// letters alone, so "Bad Request: sticker set not found" matches "NOT FOUND" whatever its case.
core::CoreError refusal_of(std::uint16_t code, const std::optional<std::string>& description) {
  namespace codes = core::codes;
  if (code == 401 || code == 404) return core::CoreError::api_local(codes::telegram_token_invalid);
  if (code == 429) return core::CoreError::api_local(codes::telegram_busy);
  if (code == 400) {
    std::string upper = description.value_or("");
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    });
    if (upper.find("STICKERSET_INVALID") != std::string::npos ||
        upper.find("NOT FOUND") != std::string::npos) {
      return core::CoreError::api_local(codes::telegram_pack_not_found);
    }
  }
  return core::CoreError::api_local(codes::telegram_unreachable);
}

}  // namespace

// Only the file id is indispensable; a sticker without the two flags still decodes.
json::Status read_json(json::Reader& reader, TgSticker& sticker) {
  return json::read_record(reader, json::required("file_id", sticker.file_id),
                           json::optional("emoji", sticker.emoji),
                           json::defaulted("is_animated", sticker.is_animated),
                           json::defaulted("is_video", sticker.is_video));
}

json::Status read_json(json::Reader& reader, TgSet& set) {
  return json::read_record(reader, json::required("title", set.title),
                           json::required("stickers", set.stickers),
                           json::optional("sticker_type", set.sticker_type));
}

json::Status read_json(json::Reader& reader, TgFile& file) {
  return json::read_record(reader, json::optional("file_path", file.file_path),
                           json::optional("file_size", file.file_size));
}

template <class T>
core::CoreResult<T> telegram_read_reply(std::uint16_t status, std::string_view body) {
  Reply<T> reply;
  auto document = json::Document::parse(body);
  bool decoded = document.ok();
  if (decoded) {
    json::Reader reader(*document);
    // The record must read well and the reader must also confirm that it is done, or the whole
    // answer counts as undecodable.
    decoded = read_json(reader, reply).ok() && reader.done().ok();
  }
  if (!decoded) {
    const bool token_refused = status == 401 || status == 404;
    return core::fail(core::CoreError::api_local(
        token_refused ? core::codes::telegram_token_invalid : core::codes::telegram_unreachable));
  }
  // The body's own code wins over the HTTP status: error_code 429 under status 200 gives
  // "telegram.busy". Without an error_code the status is mapped instead.
  if (!reply.ok)
    return core::fail(refusal_of(reply.error_code.value_or(status), reply.description));
  // An answer may claim success and still lack its result; this test keeps the dereference below
  // valid.
  if (!reply.result)
    return core::fail(core::CoreError::api_local(core::codes::telegram_unreachable));
  return std::move(*reply.result);
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. Another record type needs its own line and a read_json.
template core::CoreResult<TgSet> telegram_read_reply<TgSet>(std::uint16_t, std::string_view);
template core::CoreResult<TgFile> telegram_read_reply<TgFile>(std::uint16_t, std::string_view);

}  // namespace zelto::chat

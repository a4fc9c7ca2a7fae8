/*
 * Seeds a scenario's chat model and file routes with one ready video message, and turns the upload
 * routes' state into text. The seeding half ties three things together by one attachment id: the
 * served bytes, the attachment record and the message that carries it. The reading half looks an
 * upload up by id on each call and keeps nothing itself, so its answers follow the upload's
 * progress.
 */
#include "tests/fake_server/scenario_files.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

namespace zelto::fake {
namespace {

using Json = nlohmann::json;

}  // namespace

void add_video_chat(ChatModel& chats, FileRoutes& files, const std::string& alice_id,
                    const std::string& bob_id, std::string video) {
  // Built before the bytes are moved into the file below, since size_bytes is read from them.
  const Json attachment = {{"id", video_attachment_id},
                           {"kind", "file"},
                           {"filename", "clip.mp4"},
                           {"content_type", "video/mp4"},
                           {"size_bytes", video.size()},
                           {"status", "ready"},
                           {"width", 64},
                           {"height", 48},
                           {"duration_ms", 2000},
                           {"has_thumb", false},
                           {"created_at", "2025-01-02T10:00:00Z"}};
  FakeFile file;
  file.bytes = std::move(video);
  file.content_type = "video/mp4";
  files.add_file(video_attachment_id, std::move(file));

  ChatMessage message;
  message.id = "e3000000-0000-4000-8000-00000000c11f";
  message.seq = 1;
  message.rev = 1;
  message.sender_id = bob_id;
  message.kind = "file";
  message.created_at = "2025-01-02T10:00:00Z";
  // The extra field holds JSON as text, so the one-element array is dumped here.
  message.extra_json["attachments"] = Json::array({attachment}).dump();
  ChatConversation chat;
  chat.id = video_chat_id;
  chat.kind = "group";
  chat.title = "Clips";
  chat.created_by = bob_id;
  chat.members = {{alice_id, "member", 1}, {bob_id, "owner", 1}};
  chat.messages = {std::move(message)};
  chats.add_conversation(std::move(chat));
}

std::optional<std::string> upload_attachment(const UploadRoutes& uploads, const std::string& id) {
  const auto upload = uploads.upload(id);
  // A deleted upload can still be found, so its flag is checked too; upload_line has no such check
  // and still describes it.
  if (!upload || upload->deleted) return std::nullopt;
  const std::string type = upload_metadata_value(*upload, "filetype");
  const Json record = {{"id", id},
                       {"kind", upload_metadata_value(*upload, "kind")},
                       {"filename", upload_metadata_value(*upload, "filename")},
                       {"content_type", type.empty() ? Json(nullptr) : Json(type)},
                       {"size_bytes", upload->length},
                       {"status", upload->bytes.size() == upload->length ? "ready" : "uploading"},
                       {"created_at", upload->created_at}};
  return record.dump();
}

std::string upload_line(const UploadRoutes& uploads, const std::string& id) {
  const auto upload = uploads.upload(id);
  if (!upload) return "error: no upload " + id;
  // An MP4 box starts with a four-byte size, then its type, so 8 bytes must be held before
  // substr(4, 4) gives a whole type such as "ftyp".
  std::string box = upload->bytes.size() >= 8 ? upload->bytes.substr(4, 4) : "-";
  if (!std::all_of(box.begin(), box.end(), [](char c) { return std::isalpha(c) != 0; })) box = "-";
  return upload_metadata_value(*upload, "filename") + " " +
         upload_metadata_value(*upload, "filetype") + " " + upload_metadata_value(*upload, "kind") +
         " " + std::to_string(upload->length) + " " + std::to_string(upload->bytes.size()) + " " +
         box;
}

}  // namespace zelto::fake

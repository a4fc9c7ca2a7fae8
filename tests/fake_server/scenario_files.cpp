#include "tests/fake_server/scenario_files.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace zelto::fake {
namespace {

using Json = nlohmann::json;

std::string base64_decoded(const std::string& text) {
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                   reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<int>(text.size()));
  if (size < 0) return {};
  const auto padding = static_cast<int>(text.size() - text.find_last_not_of('=') - 1);
  bytes.resize(static_cast<std::size_t>(size - std::min(padding, 2)));
  return bytes;
}

// "key base64,key base64,...": the value of one key, decoded ("" when absent).
std::string metadata_value(const std::string& metadata, const std::string& key) {
  std::istringstream pairs(metadata);
  std::string pair;
  while (std::getline(pairs, pair, ',')) {
    const auto space = pair.find(' ');
    if (pair.substr(0, space) == key && space != std::string::npos) {
      return base64_decoded(pair.substr(space + 1));
    }
  }
  return {};
}

}  // namespace

void add_video_chat(ChatModel& chats, FileRoutes& files, const std::string& alice_id,
                    const std::string& bob_id, std::string video) {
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
  message.extra_json["attachments"] = Json::array({attachment}).dump();
  ChatConversation chat;
  chat.id = video_chat_id;
  chat.kind = "group";
  chat.title = "Clips";
  chat.created_by = bob_id;
  chat.members = {{alice_id, "member", 0}, {bob_id, "owner", 1}};
  chat.messages = {std::move(message)};
  chats.add_conversation(std::move(chat));
}

std::string upload_line(const UploadRoutes& uploads, const std::string& id) {
  const auto upload = uploads.upload(id);
  if (!upload) return "error: no upload " + id;
  std::string box = upload->bytes.size() >= 8 ? upload->bytes.substr(4, 4) : "-";
  if (!std::all_of(box.begin(), box.end(), [](char c) { return std::isalpha(c) != 0; })) box = "-";
  return metadata_value(upload->metadata, "filename") + " " +
         metadata_value(upload->metadata, "filetype") + " " +
         metadata_value(upload->metadata, "kind") + " " + std::to_string(upload->length) + " " +
         std::to_string(upload->bytes.size()) + " " + box;
}

}  // namespace zelto::fake

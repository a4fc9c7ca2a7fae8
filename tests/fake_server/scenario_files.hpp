#pragma once
// The scenario server's files: a chat in which bob sent a video, and what the server holds of an
// upload, for a script to read.

#include <optional>
#include <string>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::fake {

// The group "Clips", newest of all chats, whose one message from bob is `video` (an MP4 of
// 64x48 pixels, two seconds long) as attachment `video_attachment_id`, served by `files`.
void add_video_chat(ChatModel& chats, FileRoutes& files, const std::string& alice_id,
                    const std::string& bob_id, std::string video);

inline const std::string video_chat_id = "c0000000-0000-4000-8000-00000000c11f";
inline const std::string video_attachment_id = "a0000000-0000-4000-8000-00000000c11f";

// The attachment record of an upload, as a sent message carries it: named, typed and of the kind
// its metadata gives, "ready" once every byte is held; nullopt for an unknown or deleted upload.
std::optional<std::string> upload_attachment(const UploadRoutes& uploads, const std::string& id);

// What the server holds of an upload, on one line: "NAME TYPE KIND LENGTH HELD BOX", its name,
// type and kind from its metadata, its length, the bytes held, and the type of the first MP4 box
// (bytes 4 to 7, "-" when they are not letters); "error: ..." for an unknown upload.
std::string upload_line(const UploadRoutes& uploads, const std::string& id);

}  // namespace zelto::fake

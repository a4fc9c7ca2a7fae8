#pragma once
// The plaintext of every encrypted chat message, as every device of every member reads it: a
// `Payload` with its `Body`, one of eight kinds. Ids are UUIDs in their 16-byte form.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::chat_e2e {

using Id16 = std::array<std::uint8_t, 16>;
using Key32 = std::array<std::uint8_t, 32>;

struct Mention {
  Id16 user{};
  std::uint32_t at = 0;
  std::uint32_t len = 0;
  bool operator==(const Mention&) const = default;
};

struct FileRef {
  Id16 upload{};
  Key32 key{};  // the file's key in the encrypted file format
  std::uint64_t size = 0;
  Key32 sha256{};
  std::string name;
  std::string mime;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  std::optional<std::uint64_t> duration_ms;
  std::optional<std::vector<std::uint8_t>> waveform;
  std::shared_ptr<const FileRef> thumb;  // a complete file of its own, or none

  ~FileRef() { base::wipe(key.data(), key.size()); }
  FileRef() = default;
  FileRef(const FileRef&) = default;
  FileRef& operator=(const FileRef&) = default;
  FileRef(FileRef&&) = default;
  FileRef& operator=(FileRef&&) = default;
  bool operator==(const FileRef& other) const;
};

struct TextBody {
  std::string text;
  std::optional<Id16> reply;
  std::vector<Mention> mentions;  // left out of the encoding when empty
  bool operator==(const TextBody&) const = default;
};

struct FilesBody {
  std::vector<FileRef> files;
  std::optional<std::string> caption;
  std::optional<Id16> reply;
  bool voice = false;
  bool operator==(const FilesBody&) const = default;
};

struct EditBody {
  Id16 target{};
  std::string text;
  bool operator==(const EditBody&) const = default;
};

struct DeleteBody {
  Id16 target{};
  bool operator==(const DeleteBody&) const = default;
};

struct ReactBody {
  Id16 target{};
  std::string emoji;
  bool on = true;
  bool operator==(const ReactBody&) const = default;
};

struct PollBody {
  std::string question;
  std::vector<std::string> options;
  bool multi = false;
  bool operator==(const PollBody&) const = default;
};

struct VoteBody {
  Id16 target{};
  std::vector<std::uint8_t> choices;
  bool operator==(const VoteBody&) const = default;
};

struct LinkPreviewBody {
  Id16 target{};
  std::string url;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> site;
  std::optional<std::vector<std::uint8_t>> image;
  std::optional<std::uint16_t> width;
  std::optional<std::uint16_t> height;
  bool operator==(const LinkPreviewBody&) const = default;
};

using Body = std::variant<TextBody, FilesBody, EditBody, DeleteBody, ReactBody, PollBody, VoteBody,
                          LinkPreviewBody>;

struct Payload {
  std::uint8_t v = 1;
  Id16 id{};
  std::int64_t at = 0;  // the sender's clock, milliseconds since the epoch
  Body b;
  bool operator==(const Payload&) const = default;
};

}  // namespace zelto::chat_e2e

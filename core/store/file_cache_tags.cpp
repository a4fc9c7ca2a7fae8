/*
 * Writes and reads the small tag files that tie a cached attachment to its conversation. Writing
 * replaces one tag in place; the lookup lists the account's folder, takes the attachment id from
 * each tag's name and compares the tag's text with the wanted conversation. There is no index, so
 * a lookup reads every tag in the folder whose name holds a valid id.
 */
#include "core/store/file_cache_tags.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8_valid.hpp"

namespace zelto::core {

namespace {

constexpr std::string_view tag_suffix = ".chat";
// A tag holds 36 characters; anything much longer was not written by us.
constexpr std::size_t max_tag_bytes = 4096;

std::optional<std::string> read_tag(const DirHandle& dir, const std::string& name) {
  // O_NONBLOCK keeps the open from waiting on a named pipe with no writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The fstat below then accepts regular files only,
  // checked on the open descriptor itself.
  int fd = dir.open_no_follow(name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> out;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // The one extra byte tells a full tag from an oversized one: 4096 bytes read are accepted,
    // 4097 are refused.
    std::string text(max_tag_bytes + 1, '\0');
    std::size_t filled = 0;
    bool failed = false;
    while (filled < text.size()) {
      ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) failed = true;
      // Zero is the normal end of the file; only a negative result marks the read as failed, which
      // discards what was gathered.
      if (got <= 0) break;
      filled += static_cast<std::size_t>(got);
    }
    if (!failed && filled <= max_tag_bytes) {
      text.resize(filled);
      out = std::move(text);
    }
  }
  ::close(fd);
  return out;
}

std::string_view trim_space(std::string_view text) {
  constexpr std::string_view space = " \t\n\v\f\r";
  auto first = text.find_first_not_of(space);
  // Text of nothing but white space becomes empty, which matches no conversation id.
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace

void cache_write_chat_tag(const FileCache& cache, const Uuid& user, const Uuid& attachment,
                          const Uuid& conversation) {
  auto dir = cache_open_account_dir(cache, user);
  if (!dir) return;
  int fd = dir->open_no_follow(attachment.to_string() + std::string(tag_suffix),
                               O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return;
  const std::string text = conversation.to_string();
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t put = ::write(fd, text.data() + written, text.size() - written);
    if (put < 0 && errno == EINTR) continue;
    // A write that stops early leaves a shortened tag. The lookup compares the whole id, so such a
    // tag matches nothing.
    if (put <= 0) break;
    written += static_cast<std::size_t>(put);
  }
  ::close(fd);
}

std::vector<Uuid> cache_conversation_attachments(const FileCache& cache, const Uuid& user,
                                                 const Uuid& conversation) {
  std::vector<Uuid> out;
  auto dir = cache_open_account_dir(cache, user);
  if (!dir) return out;
  auto listed = dir->entries();
  if (!listed) return out;
  const std::string wanted = conversation.to_string();
  for (const DirHandle::Entry& entry : *listed) {
    std::string_view name = entry.name;
    if (!name.ends_with(tag_suffix)) continue;
    auto attachment = Uuid::parse(name.substr(0, name.size() - tag_suffix.size()));
    if (!attachment) continue;
    auto text = read_tag(*dir, entry.name);
    if (!text || !base::is_valid_utf8(*text)) continue;
    // The comparison is on text, so an id written in a form other than to_string gives does not
    // match.
    if (trim_space(*text) == wanted) out.push_back(*attachment);
  }
  return out;
}

}  // namespace zelto::core

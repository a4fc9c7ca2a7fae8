/*
 * Checks a payload against its content limits without changing it and reports the first rule that
 * is broken. payload_validate tests the version and then lets BodyRules apply the rules of the
 * body's kind. The rules see only this one payload, so a target id is not looked up and a vote is
 * not compared with its poll.
 */
#include "chat-e2e/formats/payload_validate.hpp"

#include <set>

#include "chat-e2e/formats/encrypted_file.hpp"
#include "chat-e2e/formats/text_rules.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::size_t max_text_characters = 8000;

E2eError refused(const char* detail) { return E2eError::malformed("payload", detail); }

bool text_ok(std::string_view text, std::size_t max_characters) {
  return !text_blank(text) && text_characters(text) <= max_characters;
}

// An absent text passes; a present one must meet text_ok and also be free of control and
// bidirectional formatting characters, which message texts are not checked for.
bool preview_text_ok(const std::optional<std::string>& text, std::size_t max_characters) {
  return !text || (text_ok(*text, max_characters) && !text_has_control(*text) &&
                   !text_has_bidi_format(*text));
}

struct BodyRules {
  E2eStatus operator()(const TextBody& b) const {
    if (!text_ok(b.text, max_text_characters)) return fail(refused("text empty or too long"));
    return {};
  }
  E2eStatus operator()(const FilesBody& b) const {
    // One to ten files are allowed, but a voice message has exactly one.
    if (b.files.empty() || b.files.size() > 10 || (b.voice && b.files.size() != 1)) {
      return fail(refused("wrong number of files"));
    }
    // Only the length counts here, so unlike a text body a caption may be blank.
    if (b.caption && text_characters(*b.caption) > max_text_characters) {
      return fail(refused("caption too long"));
    }
    for (const FileRef& file : b.files) {
      // Previews go one level deep, which also means the size check below needs to look no further
      // than the file and its direct preview.
      if (file.thumb && file.thumb->thumb) return fail(refused("a preview has a preview"));
    }
    // A size past the encrypted format's last segment could not be sent, and its encrypted
    // size would not fit 64 bits.
    for (const FileRef& file : b.files) {
      // The second pointer is null for a file without a preview, hence the test of `part` before
      // its size.
      for (const FileRef* part : {&file, file.thumb.get()}) {
        if (part && part->size > file_max_segments * file_segment_bytes) {
          return fail(refused("file too large"));
        }
      }
    }
    return {};
  }
  E2eStatus operator()(const EditBody& b) const {
    if (!text_ok(b.text, max_text_characters)) return fail(refused("text empty or too long"));
    return {};
  }
  E2eStatus operator()(const DeleteBody&) const { return {}; }
  E2eStatus operator()(const ReactBody& b) const {
    // The limit is in bytes, not characters, since one visible emoji can consist of several code
    // points.
    if (b.emoji.empty() || b.emoji.size() > 64) return fail(refused("bad emoji"));
    return {};
  }
  E2eStatus operator()(const PollBody& b) const {
    if (!text_ok(b.question, 300)) return fail(refused("poll question empty or too long"));
    if (b.options.size() < 2 || b.options.size() > 12) {
      return fail(refused("wrong number of poll options"));
    }
    for (const std::string& option : b.options) {
      if (!text_ok(option, 100)) return fail(refused("poll option empty or too long"));
    }
    std::set<std::string> seen;
    for (const std::string& option : b.options) {
      // Options are compared trimmed and in lower case, so "Yes" and "yes " count as the same one;
      // the payload keeps them as written.
      if (!seen.insert(text_lower(text_trim(option))).second) {
        return fail(refused("the same poll option twice"));
      }
    }
    return {};
  }
  E2eStatus operator()(const VoteBody& b) const {
    if (b.choices.size() > 12) return fail(refused("bad poll choices"));
    for (std::size_t i = 0; i < b.choices.size(); ++i) {
      // Choices must rise strictly, which excludes duplicates and gives each selection one form:
      // {0, 2} passes, {2, 0} and {2, 2} do not. The highest index, 11, fits a poll's maximum of
      // 12 options. An empty list passes.
      if (b.choices[i] > 11 || (i > 0 && b.choices[i] <= b.choices[i - 1])) {
        return fail(refused("bad poll choices"));
      }
    }
    return {};
  }
  E2eStatus operator()(const LinkPreviewBody& b) const {
    const std::string_view url = b.url;
    if (url.size() > 2048 || !(url.starts_with("https://") || url.starts_with("http://")) ||
        text_has_white_space(url) || text_has_control(url)) {
      return fail(refused("bad preview link"));
    }
    if (!preview_text_ok(b.title, 200) || !preview_text_ok(b.description, 300) ||
        !preview_text_ok(b.site, 80)) {
      return fail(refused("bad preview text"));
    }
    if (b.image) {
      const auto& image = *b.image;
      const bool sized = b.width && b.height && *b.width >= 1 && *b.width <= 1024 &&
                         *b.height >= 1 && *b.height <= 1024;
      // The size test comes first so that the three bytes read after it exist.
      const bool jpeg = image.size() >= 3 && image.size() <= 26'624 && image[0] == 0xff &&
                        image[1] == 0xd8 && image[2] == 0xff;
      if (!sized || !jpeg) return fail(refused("bad preview image"));
      return {};
    }
    // Dimensions describe the image and are refused without one.
    if (b.width || b.height) return fail(refused("bad preview image"));
    // Without an image a title or a description is needed; a site name alone is not enough.
    if (!b.title && !b.description) return fail(refused("an empty preview"));
    return {};
  }
};

}  // namespace

E2eStatus payload_validate(const Payload& payload) {
  if (payload.v != 1) return fail(refused("unknown version"));
  return std::visit(BodyRules{}, payload.b);
}

}  // namespace zelto::chat_e2e

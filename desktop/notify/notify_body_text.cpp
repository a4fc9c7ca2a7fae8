/*
 * Builds the preview in three passes: open_fences strips code fences, fold_space decodes the
 * result into code points with white space folded, and notify_body_text cuts and encodes it again.
 * Fences go first because the line break after a language tag is lost once space is folded.
 */
#include "desktop/notify/notify_body_text.hpp"

#include <glib.h>

#include <cstddef>
#include <vector>

namespace zelto::desktop {
namespace {

constexpr std::string_view fence = "```";
constexpr std::size_t tag_max_bytes = 20;

std::string_view trim_ascii(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

bool is_language_tag(std::string_view line) {
  if (line.size() > tag_max_bytes) return false;
  for (char c : line) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    std::string_view("_+#.-").find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

// A block's first line goes when it is blank or names the language.
std::string_view code_block(std::string_view block) {
  const auto line_end = block.find('\n');
  // With no line break the block is inline code, so a single word in it is kept rather than taken
  // for a language.
  if (line_end == std::string_view::npos) return block;
  const auto first = block.substr(0, line_end);
  if (trim_ascii(first).empty() || is_language_tag(first)) return block.substr(line_end + 1);
  return block;
}

// The spaces put around a block keep its words apart from the text beside it; fold_space later
// removes any surplus. "see ```cpp\nx = 1;\n``` ok" ends up as "see x = 1; ok".
std::string open_fences(std::string_view text) {
  std::string out;
  for (;;) {
    const auto open = text.find(fence);
    if (open == std::string_view::npos) break;
    out += text.substr(0, open);
    text.remove_prefix(open + fence.size());
    // Without a closing fence the block runs to the end of the text.
    const auto close = text.find(fence);
    const auto block = text.substr(0, close);
    out += ' ';
    out += code_block(block);
    out += ' ';
    if (close == std::string_view::npos) return out;
    text.remove_prefix(close + fence.size());
  }
  out += text;
  return out;
}

// Runs of Unicode white space become one space; none at either end.
std::vector<gunichar> fold_space(std::string_view text) {
  std::vector<gunichar> out;
  bool pending_space = false;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      ++p;  // the core hands valid UTF-8; a stray byte is skipped rather than cut mid-sequence
      continue;
    }
    p = g_utf8_next_char(p);
    if (g_unichar_isspace(c)) {
      // Space is only noted here and written before the next visible character, so leading and
      // trailing runs vanish.
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.push_back(c);
  }
  return out;
}

void append_utf8(std::string& out, gunichar c) {
  char bytes[6];
  out.append(bytes, g_unichar_to_utf8(c, bytes));
}

}  // namespace

std::string notify_body_text(std::string_view text) {
  auto chars = fold_space(open_fences(text));
  bool cut = false;
  // The limit counts code points, not bytes. A text of 121 keeps its first 119 and gains the
  // ellipsis, 120 in all; one of exactly 120 stays whole.
  if (chars.size() > notify_preview_max) {
    chars.resize(notify_preview_max - 1);
    while (!chars.empty() && g_unichar_isspace(chars.back())) chars.pop_back();
    cut = true;
  }
  std::string out;
  for (gunichar c : chars) append_utf8(out, c);
  if (cut) out += "\u2026";
  return out;
}

}  // namespace zelto::desktop

/*
 * Cuts the suggestion to its last component, filters it as code points, trims the ends by index
 * and encodes the rest back to UTF-8.
 */
#include "desktop/files/save_name.hpp"

#include <glib.h>

#include "desktop/files/utf8_lossy.hpp"

namespace zelto::desktop {
namespace {

// True for the C0 and C1 control characters, DEL and the punctuation listed below.
bool dropped(gunichar c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
  switch (c) {
    case '"':
    case '*':
    case ':':
    case '<':
    case '>':
    case '?':
    case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

// For example, "../x/ .my:notes.txt " becomes " .my:notes.txt ", loses the colon, then the outer
// spaces, then the dot, and ends as "mynotes.txt". A name of dots alone ends as "file".
std::string file_save_clean_name(std::string_view suggested) {
  if (auto separator = suggested.find_last_of("/\\"); separator != std::string_view::npos) {
    suggested.remove_prefix(separator + 1);
  }
  const std::string text = utf8_lossy(suggested);
  std::u32string kept;
  for (const gchar* p = text.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (!dropped(c)) kept.push_back(c);
  }
  std::size_t first = 0;
  while (first < kept.size() && g_unichar_isspace(kept[first])) ++first;
  std::size_t end = kept.size();
  while (end > first && g_unichar_isspace(kept[end - 1])) --end;
  while (first < end && kept[first] == '.') ++first;
  std::string name;
  for (std::size_t i = first; i < end; ++i) {
    char bytes[6];
    name.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(kept[i], bytes)));
  }
  return name.empty() ? "file" : name;
}

}  // namespace zelto::desktop

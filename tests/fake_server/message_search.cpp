/*
 * Answers a message search over the chats the viewer belongs to, with highlights, paging and
 * counts per kind. The query and the searched texts are split into words by the same function, and
 * a query word matches the beginning of a text word regardless of ASCII case. Parameters are
 * checked first, then one pass over the conversations filters, matches and counts the messages.
 * The hits are sorted newest first before a page is cut from them. Nothing is stored between
 * calls.
 */
#include "tests/fake_server/message_search.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

namespace zelto::fake {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::uint32_t default_limit = 20;
constexpr std::uint32_t max_limit = 50;

// Bytes from 0x80 up belong to words, so a UTF-8 letter such as "é" does not split one. An
// underscore does.
bool is_word_byte(unsigned char c) { return c >= 0x80 || std::isalnum(c); }

// Works byte by byte and keeps the length, so byte offsets in the folded text also fit the
// original. In the default "C" locale only ASCII letters change, so "É" and "é" stay different.
std::string fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// UTF-16 code units of the UTF-8 bytes [0, bytes) of `text`.
std::uint32_t utf16_units(std::string_view text, std::size_t bytes) {
  // For "aé😀" the seven bytes give 1 + 1 + 2 = 4 units.
  std::uint32_t units = 0;
  for (std::size_t i = 0; i < bytes && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xc0) == 0x80) continue;  // a continuation byte
    units += c >= 0xf0 ? 2 : 1;        // four-byte sequences are surrogate pairs
  }
  return units;
}

// The whole text has to be digits that fit 32 bits: "", "-1", "12x" and 4294967296 all give
// nullopt. So does a missing text, which is why callers test for that first.
std::optional<std::uint32_t> number(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The flags do not exclude each other: a message with a photo and a PDF is both media and files.
struct Kinds {
  bool files = false;
  bool media = false;
  bool links = false;
};

// An absent entry, unreadable JSON and JSON that is no array all give an empty array, so callers
// can loop without checks.
Json attachments_of(const ChatMessage& message) {
  const auto kept = message.extra_json.find("attachments");
  if (kept == message.extra_json.end()) return Json::array();
  Json list = Json::parse(kept->second, nullptr, false);
  return list.is_array() ? list : Json::array();
}

Kinds kinds_of(const ChatMessage& message) {
  Kinds kinds;
  for (const Json& attachment : attachments_of(message)) {
    // The content type decides before the attachment's kind. A voice recording of type "audio/ogg"
    // counts as neither media nor files, and an attachment without a kind counts as a file.
    const std::string type =
        attachment.contains("content_type") && attachment["content_type"].is_string()
            ? attachment["content_type"].get<std::string>()
            : "";
    if (type.rfind("image/", 0) == 0 || type.rfind("video/", 0) == 0) {
      kinds.media = true;
    } else if (attachment.value("kind", "file") != "voice") {
      kinds.files = true;
    }
  }
  const auto links = message.extra_json.find("links");
  kinds.links = (links != message.extra_json.end() && links->second != "[]") ||
                (message.body && (message.body->find("http://") != std::string::npos ||
                                  message.body->find("https://") != std::string::npos));
  return kinds;
}

}  // namespace

// Records each word with its byte offset: "Hi, bob" gives "Hi" at 0 and "bob" at 4.
std::vector<TextWord> search_words(std::string_view text) {
  std::vector<TextWord> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !is_word_byte(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && is_word_byte(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.push_back({start, text.substr(start, i - start)});
  }
  return words;
}

// The query words must already be folded, as only the text's side is folded here. Query "he",
// "wor" on "Hello world" gives {0,2} and {6,3}, so just the matched beginning is marked.
std::vector<TextRange> search_ranges(std::string_view text, const std::vector<std::string>& query) {
  std::vector<TextRange> ranges;
  const auto words = search_words(text);
  for (const std::string& wanted : query) {
    bool found = false;
    for (const TextWord& word : words) {
      if (word.text.size() < wanted.size() || fold(word.text.substr(0, wanted.size())) != wanted) {
        continue;
      }
      found = true;
      // Offsets are turned from bytes into UTF-16 units: for "bo" in "é bob" the word is at byte
      // 3, but the range starts at 2.
      const std::uint32_t start = utf16_units(text, word.at);
      ranges.push_back({start, utf16_units(text, word.at + wanted.size()) - start});
    }
    // Every query word has to occur in this one text; a single miss drops the ranges found so far.
    if (!found) return {};
  }
  // The ranges were gathered query word by query word; sorting puts them in text order. "he" and
  // "hel" on "hello" keep both their ranges, although these overlap.
  std::sort(ranges.begin(), ranges.end(),
            [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
  ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
  return ranges;
}

FakeResponse message_search_answer(const ChatModel& chats,
                                   const std::vector<ChatConversation>& conversations,
                                   const CapturedRequest& request, const std::string& viewer) {
  std::vector<std::string> query;
  // A missing "q" and one without word characters, such as "!!", both leave the query empty, and
  // then messages pass without any text match.
  for (const TextWord& word : search_words(request.query_value("q").value_or(""))) {
    query.push_back(fold(word.text));
  }
  const auto in_chat = request.query_value("conversation_id");
  const auto from = request.query_value("from");
  const auto after = request.query_value("after");
  const auto before = request.query_value("before");
  const auto kind = request.query_value("kind");
  if (kind && *kind != "files" && *kind != "media" && *kind != "links") {
    return FakeResponse::problem(400, "request.invalid");
  }
  // An absent offset or limit takes its default, while one that is present but unreadable becomes
  // nullopt and is refused below.
  const auto offset = request.query_value("offset") ? number(request.query_value("offset"))
                                                    : std::optional<std::uint32_t>(0);
  const auto limit = request.query_value("limit") ? number(request.query_value("limit"))
                                                  : std::optional<std::uint32_t>(default_limit);
  if (!offset || !limit) return FakeResponse::problem(400, "request.invalid");
  const auto after_time = after ? server_time_read(*after) : std::nullopt;
  const auto before_time = before ? server_time_read(*before) : std::nullopt;
  if ((after && !after_time) || (before && !before_time)) {
    return FakeResponse::problem(400, "request.invalid");
  }

  // Points into `conversations`, which stays unchanged for the whole call, so messages are not
  // copied.
  struct Hit {
    const ChatConversation* chat;
    const ChatMessage* message;
    Json highlights;
  };
  std::vector<Hit> hits;
  std::uint32_t facets[4] = {0, 0, 0, 0};  // all, files, media, links
  for (const ChatConversation& chat : conversations) {
    if (in_chat && chat.id != *in_chat) continue;
    const bool member = chat.members.empty() ||
                        std::any_of(chat.members.begin(), chat.members.end(),
                                    [&](const ChatMember& m) { return m.user_id == viewer; });
    if (!member || chat.encrypted) continue;
    for (const ChatMessage& message : chat.messages) {
      if (message.deleted_at || !ChatConversation::in_history(message)) continue;
      // The message at cleared_seq itself is hidden too.
      if (message.seq <= chat.cleared_seq) continue;
      if (from && message.sender_id != *from) continue;
      const auto at = server_time_read(message.created_at);
      // Both bounds are exclusive, and a message whose own time cannot be read is dropped as soon
      // as a bound is given.
      if (after_time && (!at || *at <= *after_time)) continue;
      if (before_time && (!at || *at >= *before_time)) continue;
      std::vector<TextRange> body;
      Json files = Json::array();
      if (!query.empty()) {
        if (message.body) body = search_ranges(*message.body, query);
        // File names are matched one at a time. A message is a hit if its body or one file name
        // holds the whole query; words spread over the two do not add up.
        for (const Json& attachment : attachments_of(message)) {
          const auto ranges = search_ranges(attachment.value("filename", ""), query);
          if (ranges.empty()) continue;
          Json written = Json::array();
          for (const TextRange& r : ranges) written.push_back({{"start", r.start}, {"len", r.len}});
          files.push_back({{"attachment_id", attachment.value("id", "")}, {"ranges", written}});
        }
        if (body.empty() && files.empty()) continue;
      }
      const Kinds kinds = kinds_of(message);
      // Counted before the kind filter, so choosing "media" still reports how many files and links
      // the same search has.
      ++facets[0];
      facets[1] += kinds.files;
      facets[2] += kinds.media;
      facets[3] += kinds.links;
      if (kind && ((*kind == "files" && !kinds.files) || (*kind == "media" && !kinds.media) ||
                   (*kind == "links" && !kinds.links))) {
        continue;
      }
      Json body_ranges = Json::array();
      for (const TextRange& r : body) body_ranges.push_back({{"start", r.start}, {"len", r.len}});
      hits.push_back({&chat, &message, {{"body", body_ranges}, {"files", files}}});
    }
  }
  // The times are compared as text, so newest first depends on stamps whose text order is their
  // time order. Equal times fall back to the higher seq.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.message->created_at != b.message->created_at) {
      return a.message->created_at > b.message->created_at;
    }
    return a.message->seq > b.message->seq;
  });
  // A limit out of range is adjusted, not refused: 0 becomes 1 and 200 becomes 50.
  const std::uint32_t page = std::clamp<std::uint32_t>(*limit, 1, max_limit);
  Json items = Json::array();
  Json highlights = Json::object();
  // With 45 hits, offset 40 and limit 20, this yields hits 40 to 44; next is 60, so next_offset is
  // null.
  for (std::size_t i = *offset; i < hits.size() && i < std::size_t{*offset} + page; ++i) {
    // The model returns JSON text, which is parsed so that it nests as an object and not as a
    // quoted string.
    items.push_back(Json::parse(chats.message_json(*hits[i].chat, *hits[i].message, viewer)));
    highlights[hits[i].message->id] = hits[i].highlights;
  }
  const std::size_t next = std::size_t{*offset} + page;
  Json answer = {{"items", items},
                 {"estimated_total", hits.size()},
                 {"next_offset", next < hits.size() ? Json(next) : Json(nullptr)},
                 {"highlights", highlights},
                 {"facets", nullptr}};
  // The counts cover all pages. Without facets=kinds the field stays null.
  if (request.query_value("facets") == "kinds") {
    answer["facets"] = {
        {"all", facets[0]}, {"files", facets[1]}, {"media", facets[2]}, {"links", facets[3]}};
  }
  return FakeResponse::json(200, answer.dump());
}

}  // namespace zelto::fake

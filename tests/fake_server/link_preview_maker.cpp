/*
 * Turns a link in a stored message into a preview, on one worker thread fed by a queue. `consider`
 * queues a job; the worker takes jobs in order, finds the link, fetches the page from a served
 * site, reads its card, tries the picture and writes the result back to the message. The queue,
 * the busy flag, the site table and the id counter share one mutex, which is not held while a page
 * is being fetched. Each step that finds nothing usable ends the job quietly, except that a
 * missing picture only leaves the preview without an image.
 */
#include "tests/fake_server/link_preview_maker.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

namespace zelto::fake {
namespace {

using Json = nlohmann::ordered_json;

// Pages and pictures larger than this get no preview, as a real fetcher stops reading.
constexpr std::uint64_t max_fetch_bytes = 4u << 20;

// Works byte by byte and keeps the length, so an offset found in the lowered copy is valid in the
// original text too. The cast to unsigned char is needed because tolower is undefined for negative
// values.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string decode_entities(std::string_view text) {
  static constexpr std::pair<std::string_view, char> named[] = {{"&amp;", '&'},  {"&quot;", '"'},
                                                                {"&#39;", '\''}, {"&apos;", '\''},
                                                                {"&lt;", '<'},   {"&gt;", '>'}};
  std::string out;
  // One pass over the input, never over the output: "&amp;lt;" becomes "&lt;" and isn't decoded
  // again. An entity outside the table is copied as it stands.
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, c] : named) {
        if (text.substr(i, entity.size()) == entity) {
          out += c;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// The value of one attribute of a tag's text ("meta property=... content=..."), quoted or not.
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
  // The search runs on the lowered copy, so `name` must be given in lower case; the value is cut
  // from the original and keeps its case.
  const std::string lowered = lower(tag);
  std::size_t at = 0;
  while ((at = lowered.find(name, at)) != std::string::npos) {
    const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(lowered[at - 1]));
    std::size_t next = at + name.size();
    while (next < tag.size() && std::isspace(static_cast<unsigned char>(tag[next]))) ++next;
    // A hit counts only with whitespace before it and "=" after it, so "content" is not taken from
    // "data-content=". Otherwise the search goes on behind the hit.
    if (!starts || next >= tag.size() || tag[next] != '=') {
      at += name.size();
      continue;
    }
    ++next;
    while (next < tag.size() && std::isspace(static_cast<unsigned char>(tag[next]))) ++next;
    if (next >= tag.size()) return std::nullopt;
    if (tag[next] == '"' || tag[next] == '\'') {
      // The value ends at the same kind of quote that opened it, so "it's" in double quotes stays
      // whole.
      const std::size_t end = tag.find(tag[next], next + 1);
      if (end == std::string_view::npos) return std::nullopt;
      return decode_entities(tag.substr(next + 1, end - next - 1));
    }
    std::size_t end = next;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) &&
           tag[end] != '>' && tag[end] != '/') {
      ++end;
    }
    return decode_entities(tag.substr(next, end - next));
  }
  return std::nullopt;
}

// Reads four bytes, most significant first: 00 00 01 90 gives 400. The caller must have checked
// that at + 4 bytes exist.
std::uint32_t read_be32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Address {
  std::string origin;  // scheme and host (and port), no slash
  std::string target;  // path and query, from the slash
};

std::optional<Address> split_url(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::nullopt;
  const auto slash = url.find('/', scheme + 3);
  Address address;
  address.origin = lower(url.substr(0, slash));
  address.target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  if (const auto fragment = address.target.find('#'); fragment != std::string::npos) {
    address.target.resize(fragment);
  }
  return address;
}

// Pads the number to twelve digits, so 1 ends in 000000000001 and the text has the shape of a
// UUID. The 36 characters and the terminator fit the buffer.
std::string preview_id(std::uint64_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "1b000000-0000-4000-8000-%012llu",
                static_cast<unsigned long long>(n));
  return text;
}

Json optional_text(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

// The first value found for a field stays. og:title beats the title tag wherever either stands,
// while og:description and plain description are equal and the earlier one wins.
PageCard page_card_read(std::string_view html) {
  PageCard card;
  std::optional<std::string> title_tag;
  const std::string lowered = lower(html);
  std::size_t at = 0;
  while ((at = lowered.find('<', at)) != std::string::npos) {
    const std::size_t end = lowered.find('>', at);
    if (end == std::string::npos) break;
    const std::string_view tag = html.substr(at + 1, end - at - 1);
    const std::string_view name = std::string_view(lowered).substr(at + 1, 5);
    if (name == "meta " || name == "meta\t" || name == "meta\n") {
      // `property` is tried before `name`, so both ways of marking a meta tag are read.
      const auto key =
          attribute(tag, "property") ? attribute(tag, "property") : attribute(tag, "name");
      const auto content = attribute(tag, "content");
      if (key && content) {
        const std::string which = lower(*key);
        if (which == "og:title" && !card.title) card.title = content;
        if ((which == "og:description" || which == "description") && !card.description) {
          card.description = content;
        }
        if (which == "og:site_name" && !card.site_name) card.site_name = content;
        if (which == "og:image" && !card.image) card.image = content;
      }
    } else if (lowered.compare(at + 1, 6, "title>") == 0 && !title_tag) {
      const std::size_t close = lowered.find("</title>", end);
      if (close != std::string::npos)
        title_tag = decode_entities(html.substr(end + 1, close - end - 1));
    } else if (lowered.compare(at + 1, 5, "/head") == 0) {
      break;
    }
    // Going on from the closing ">" ensures progress, as the next search for "<" starts behind
    // this tag.
    at = end;
  }
  if (!card.title) card.title = title_tag;
  return card;
}

std::optional<std::string> first_link(std::string_view text) {
  std::size_t at = std::string_view::npos;
  // Both schemes are searched and the smaller position kept, so an http link standing before an
  // https one is the one returned.
  for (std::string_view scheme : {"https://", "http://"}) {
    const std::size_t found = lower(text).find(scheme);
    if (found != std::string::npos && (at == std::string_view::npos || found < at)) at = found;
  }
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t end = at;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
  std::string link(text.substr(at, end - at));
  while (!link.empty() && std::string_view(".,;:!?)]}\"'").find(link.back()) != std::string::npos) {
    link.pop_back();
  }
  return link;
}

std::optional<std::pair<std::int32_t, std::int32_t>> png_size(std::string_view bytes) {
  static constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
  // The 24 bytes are the signature (8), the chunk length (4), the chunk type (4), the width at 16
  // and the height at 20. This check is what makes both reads below stay in bounds.
  if (bytes.size() < 24 || bytes.substr(0, 8) != signature || bytes.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  return std::pair{static_cast<std::int32_t>(read_be32(bytes, 16)),
                   static_cast<std::int32_t>(read_be32(bytes, 20))};
}

// The thread may start running at once, so `worker_` must stay the last member: all that `run`
// uses is then built before it, and is destroyed only after the thread has been joined.
LinkPreviewMaker::LinkPreviewMaker(ChatModel& chats, FileRoutes& files, const AccountFrames* frames)
    : chats_(chats),
      files_(files),
      frames_(frames),
      worker_([this](std::stop_token stop) { run(stop); }) {}

LinkPreviewMaker::~LinkPreviewMaker() {
  // The jthread's own destructor joins the worker afterwards, so destruction waits for the running
  // job and for jobs still queued.
  worker_.request_stop();
  wake_.notify_all();
}

void LinkPreviewMaker::serve_site(std::string origin, std::uint16_t port) {
  std::lock_guard lock(mutex_);
  // Lowered just as split_url lowers an origin, since fetch looks for an exact match. Giving the
  // same origin again replaces its port.
  sites_[lower(origin)] = port;
}

void LinkPreviewMaker::consider(const std::string& conversation_id, const std::string& message_id) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({conversation_id, message_id});
  }
  wake_.notify_all();
}

void LinkPreviewMaker::wait_idle() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the last job is taken off it before it is worked on, and `busy_`
  // covers that time.
  idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

void LinkPreviewMaker::run(std::stop_token stop) {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      // Clearing the flag here, under the lock, covers both a finished and a failed job, and comes
      // before the waiters are told.
      busy_ = false;
      if (jobs_.empty()) idle_.notify_all();
      // Returns false only when a stop was requested and the queue is empty; with jobs left it
      // returns true even after the stop, so they are still made.
      if (!wake_.wait(lock, stop, [&] { return !jobs_.empty(); })) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
    }
    // An exception leaving the thread would terminate the process, so a failed job is only logged
    // and the loop goes on.
    try {
      make(job);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fake server: no link preview: %s\n", e.what());
    }
  }
}

std::optional<std::string> LinkPreviewMaker::fetch(const std::string& url,
                                                   std::string* content_type) const {
  const auto address = split_url(url);
  if (!address) return std::nullopt;
  std::uint16_t port = 0;
  {
    // The lock covers just the lookup, so `consider` and `serve_site` are not held up by a slow
    // page.
    std::lock_guard lock(mutex_);
    const auto site = sites_.find(address->origin);
    if (site == sites_.end()) return std::nullopt;
    port = site->second;
  }
  namespace http = boost::beast::http;
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  boost::system::error_code error;
  socket.connect({boost::asio::ip::make_address_v4("127.0.0.1"), port}, error);
  if (error) return std::nullopt;
  http::request<http::empty_body> request{http::verb::get, address->target, 11};
  request.set(http::field::host, address->origin.substr(address->origin.find("://") + 3));
  request.set(http::field::user_agent, "zelto-fake-server link preview");
  http::write(socket, request, error);
  if (error) return std::nullopt;
  boost::beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(max_fetch_bytes);
  http::read(socket, buffer, parser, error);
  // A body over the limit ends the read with an error, and a redirect is not followed; both give
  // none.
  if (error || parser.get().result() != http::status::ok) return std::nullopt;
  if (content_type) content_type->assign(parser.get()[http::field::content_type]);
  return std::move(parser.get().body());
}

void LinkPreviewMaker::make(const Job& job) {
  std::optional<std::string> link;
  // Only the link's text is taken out, so the fetch runs after the read has returned.
  chats_.read(
      [&](const std::vector<ChatConversation>& conversations, const std::vector<ChatUser>&) {
        for (const ChatConversation& chat : conversations) {
          if (chat.id != job.conversation_id || chat.encrypted) continue;
          for (const ChatMessage& message : chat.messages) {
            if (message.id == job.message_id && message.body) link = first_link(*message.body);
          }
        }
      });
  if (!link) return;
  const auto page = fetch(*link, nullptr);
  if (!page) return;
  const PageCard card = page_card_read(*page);
  // A site name or picture alone makes no preview.
  if (!card.title && !card.description) return;

  std::string id;
  {
    // The id is drawn before the picture is fetched, because the picture is stored under it.
    std::lock_guard lock(mutex_);
    id = preview_id(++counter_);
  }
  std::optional<std::pair<std::int32_t, std::int32_t>> size;
  if (card.image) {
    std::string image_url = *card.image;
    if (!image_url.empty() && image_url.front() == '/') {
      image_url = split_url(*link)->origin + image_url;
    }
    std::string type;
    if (auto image = fetch(image_url, &type)) {
      // The size is read before the bytes are moved away. A picture that is not a PNG leaves
      // `size` unset, so nothing is stored and has_image is false.
      size = png_size(*image);
      if (size) files_.add_preview_image(id, std::move(*image), type.empty() ? "image/png" : type);
    }
  }
  const Json preview = {{"id", id},
                        {"url", *link},
                        {"site_name", optional_text(card.site_name)},
                        {"title", optional_text(card.title)},
                        {"description", optional_text(card.description)},
                        {"has_image", size.has_value()},
                        {"image_width", size ? Json(size->first) : Json(nullptr)},
                        {"image_height", size ? Json(size->second) : Json(nullptr)},
                        {"image_preview", nullptr}};
  bool changed = false;
  // The message is looked up again because it may have gone or been deleted during the fetch; then
  // nothing changes and no frame is sent.
  chats_.change([&](std::vector<ChatConversation>& conversations, std::vector<ChatUser>&) {
    for (ChatConversation& chat : conversations) {
      if (chat.id != job.conversation_id) continue;
      for (ChatMessage& message : chat.messages) {
        if (message.id != job.message_id || message.deleted_at) continue;
        message.extra_json["links"] = Json::array({*link}).dump();
        message.extra_json["link_preview"] = preview.dump();
        ++message.rev;
        changed = true;
      }
    }
  });
  if (changed && frames_) {
    frames_->send_message(chats_, "message.updated", job.conversation_id, job.message_id);
  }
}

}  // namespace zelto::fake

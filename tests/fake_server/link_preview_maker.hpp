#pragma once
// The server's link previews: when a message of a plain chat is stored with a link in its text,
// the server fetches the linked page, reads its title, description, site name and picture, keeps
// the picture for GET v1/link-previews/{id}/image and puts the preview on the message (its
// `links` and `link_preview`, a new `rev`), which then reaches the chat's members as
// "message.updated". An encrypted chat's messages are never read; the sender's own device makes
// their previews. The fake server reaches no network: only the sites given to `serve_site` are
// fetched, each from a page server on loopback; a link to any other site gets no preview.
//
// Threads: `consider` queues and returns at once; one worker thread of the maker's own fetches
// and changes the message. Destroy the maker before the models and the frames it uses.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/file_routes.hpp"

namespace zelto::fake {

// What a page tells of itself, read from its head: the og: properties, else its title.
struct PageCard {
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> site_name;
  std::optional<std::string> image;  // the picture's address, as the page gives it
};
PageCard page_card_read(std::string_view html);

// The first http or https link in a text, with the punctuation that ends a sentence left off.
std::optional<std::string> first_link(std::string_view text);

// The width and height in a PNG's header; none for bytes that are not a PNG.
std::optional<std::pair<std::int32_t, std::int32_t>> png_size(std::string_view bytes);

class LinkPreviewMaker {
 public:
  // `frames` may be null (nothing is sent); all must outlive the maker.
  LinkPreviewMaker(ChatModel& chats, FileRoutes& files, const AccountFrames* frames);
  ~LinkPreviewMaker();
  LinkPreviewMaker(const LinkPreviewMaker&) = delete;
  LinkPreviewMaker& operator=(const LinkPreviewMaker&) = delete;

  // Links to `origin` ("https://handbook.acme.example") are fetched from the plain-HTTP page
  // server at 127.0.0.1:`port`, with the same path and query.
  void serve_site(std::string origin, std::uint16_t port);

  // Queues the message for a preview when its chat is plain and its text has a link.
  void consider(const std::string& conversation_id, const std::string& message_id);
  // Until every queued message has been looked at (for tests).
  void wait_idle();

 private:
  struct Job {
    std::string conversation_id;
    std::string message_id;
  };
  void run(std::stop_token stop);
  void make(const Job& job);
  // The body of a GET answered 200 by a served site, or none.
  std::optional<std::string> fetch(const std::string& url, std::string* content_type) const;

  ChatModel& chats_;
  FileRoutes& files_;
  const AccountFrames* frames_;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  std::map<std::string, std::uint16_t> sites_;
  std::uint64_t counter_ = 0;
  std::jthread worker_;
};

}  // namespace zelto::fake

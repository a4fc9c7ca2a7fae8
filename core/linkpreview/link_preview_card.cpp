/*
 * Takes the first link of a text to a finished card in two awaited steps, each under its own
 * deadline. The normalised link is fetched and read into page metadata; the page's address after
 * redirects is then the base for its image address, and the image bytes go to make_thumbnail. A
 * failed page ends the card, while a failed image only leaves it without a picture.
 */
#include "core/linkpreview/link_preview_card.hpp"

#include <span>
#include <utility>

#include "base/ascii_case.hpp"
#include "core/base/base64.hpp"
#include "core/base/log.hpp"
#include "core/base/text_trim.hpp"
#include "core/json/json_writer.hpp"
#include "core/linkpreview/first_link.hpp"
#include "core/linkpreview/link_normalize.hpp"
#include "core/linkpreview/page_decode.hpp"
#include "core/linkpreview/page_meta.hpp"

namespace zelto::linkpreview {

using core::Result;
using core::Url;
using core::with_deadline;

namespace {

constexpr std::string_view log_target = "linkpreview";
constexpr std::string_view page_accept = "text/html,application/xhtml+xml;q=0.9";
constexpr std::string_view image_accept = "image/*";
constexpr std::size_t page_cap_bytes = 524'288;
constexpr std::size_t image_cap_bytes = 2'097'152;

struct PageStage {
  Url final_url;
  PageMeta meta;
};

// The Content-Type as far as it may be read: visible ASCII and tab only, lower-cased.
std::string content_type_text(const core::HttpResponse& head) {
  const auto value = head.header("content-type");
  if (!value) return {};
  std::string text;
  for (char c : *value) {
    // One byte outside the range empties the whole value, and is_html then refuses the page. A
    // byte above 0x7f fails one of the two tests whether char is signed or not.
    if (c != '\t' && (c < 0x20 || c > 0x7e)) return {};
    text.push_back(base::ascii_lower(c));
  }
  return text;
}

bool is_html(std::string_view content_type) {
  // Without a semicolon find gives npos and substr takes the whole value; "text/html;
  // charset=utf-8" leaves "text/html".
  const std::string_view media =
      core::trim_white_space(content_type.substr(0, content_type.find(';')));
  return media == "text/html" || media == "application/xhtml+xml";
}

boost::asio::awaitable<Result<PageStage, LinkPreviewError>> page_stage(LinkPreviewClient& client,
                                                                       std::string link) {
  const auto url = Url::parse(link);
  if (!url) co_return core::fail(LinkPreviewError::blocked());
  // False: a page over the cap is cut at 524288 bytes and still searched for metadata.
  auto answer = co_await client.fetch(*url, std::string(page_accept), page_cap_bytes, false);
  if (!answer) co_return core::fail(std::move(answer.error()));
  const std::string content_type = content_type_text(answer->head);
  if (!is_html(content_type)) co_return core::fail(LinkPreviewError(LinkPreviewError::NotHtml{}));
  const std::string text = linkpreview_decode_page(answer->body, content_type);
  co_return PageStage{std::move(answer->url), linkpreview_page_meta(text)};
}

boost::asio::awaitable<Result<std::optional<Thumbnail>, LinkPreviewError>> image_stage(
    LinkPreviewClient& client, const MakeThumbnail& make_thumbnail, Url image) {
  // True: a picture is wanted whole, so one over 2097152 bytes fails as "too large" instead of
  // being cut.
  auto answer = co_await client.fetch(image, std::string(image_accept), image_cap_bytes, true);
  if (!answer) co_return core::fail(std::move(answer.error()));
  co_return co_await make_thumbnail(std::move(answer->body));
}

std::string site_name_from_host(std::string_view host) {
  if (host.starts_with("www.")) host.remove_prefix(4);
  return std::string(host);
}

}  // namespace

boost::asio::awaitable<std::optional<chat::LinkPreviewDraft>> linkpreview_card(
    LinkPreviewClient& client, const MakeThumbnail& make_thumbnail, std::string_view text) {
  const auto found = linkpreview_first_link(text);
  if (!found) co_return std::nullopt;
  auto no_preview = [](const LinkPreviewError& error) {
    core::log::debug(log_target, "no link preview", {{"error", error.text()}});
    return std::optional<chat::LinkPreviewDraft>();
  };
  const auto link = linkpreview_link_normalize(*found);
  if (!link) co_return no_preview(LinkPreviewError::blocked());

  auto page_op = page_stage(client, *link);
  // Two layers come back: the outer one is empty when the deadline passed, the inner one holds
  // page_stage's own error.
  auto page = co_await with_deadline(client.clock(), client.page_timeout(), std::move(page_op));
  if (!page) co_return no_preview(LinkPreviewError(LinkPreviewError::Timeout{}));
  if (!*page) co_return no_preview(page->error());
  PageStage& stage = page->value();

  chat::LinkPreviewDraft card;
  // The card keeps the normalised link even when redirects led elsewhere; the final address serves
  // for the site name and the image.
  card.url = *link;
  card.title = std::move(stage.meta.title);
  card.description = std::move(stage.meta.description);
  card.site_name = stage.meta.site_name ? std::move(stage.meta.site_name)
                                        : site_name_from_host(stage.final_url.host());

  if (stage.meta.image) {
    // A relative address such as "/a.png" is resolved against the page's final address; one that
    // does not parse is passed over without a log line.
    if (auto image_url = Url::parse(*stage.meta.image, &stage.final_url)) {
      auto image_op = image_stage(client, make_thumbnail, std::move(*image_url));
      auto image =
          co_await with_deadline(client.clock(), client.image_timeout(), std::move(image_op));
      // Four outcomes: late, failed, no thumbnail made, which passes without a log line, or a
      // thumbnail, which alone fills the image fields.
      if (!image) {
        core::log::debug(log_target, "link preview image timed out");
      } else if (!*image) {
        core::log::debug(log_target, "link preview image skipped",
                         {{"error", image->error().text()}});
      } else if (const auto& thumbnail = image->value()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(thumbnail->jpeg.data());
        card.image = core::base64_encode(std::span(bytes, thumbnail->jpeg.size()));
        card.image_width = thumbnail->width;
        card.image_height = thumbnail->height;
      }
    }
  }
  // The site name does not count here: it falls back to the host, so it says nothing about the
  // page having content.
  if (!card.title && !card.description && !card.image) {
    co_return no_preview(LinkPreviewError(LinkPreviewError::Empty{}));
  }
  co_return card;
}

std::string linkpreview_card_json(const chat::LinkPreviewDraft& card) {
  core::json::Writer w;
  w.begin_object();
  w.field("url", card.url);
  w.field("title", card.title);
  w.field("description", card.description);
  w.field("site_name", card.site_name);
  w.field("image", card.image);
  w.field("image_width", card.image_width);
  w.field("image_height", card.image_height);
  w.end_object();
  return w.take();
}

}  // namespace zelto::linkpreview

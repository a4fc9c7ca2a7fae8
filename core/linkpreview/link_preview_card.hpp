#pragma once
// The preview card of a text's first link, fetched on this device: the page's title,
// description and site name and a thumbnail of its image.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/send_options.hpp"
#include "core/linkpreview/link_preview_client.hpp"
#include "core/linkpreview/thumbnail.hpp"

namespace zelto::linkpreview {

// Makes the thumbnail of the image bytes; it may hand the work to the blocking pool.
using MakeThumbnail =
    std::function<boost::asio::awaitable<std::optional<Thumbnail>>(std::string image)>;

// None when the text has no link (nothing is logged) or when any stage fails: each failure ends
// quietly with a debug line. The page stage and the image stage have their own time bounds; an
// image that fails or comes too late leaves the card without it, and a card needs a title, a
// description or an image.
boost::asio::awaitable<std::optional<chat::LinkPreviewDraft>> linkpreview_card(
    LinkPreviewClient& client, const MakeThumbnail& make_thumbnail, std::string_view text);

// The card's page form: its seven keys in order, absent values as null.
std::string linkpreview_card_json(const chat::LinkPreviewDraft& card);

}  // namespace zelto::linkpreview

// Which preview the page supplied goes out with an outgoing message.

#include "core/linkpreview/for_send.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zelto::linkpreview {
namespace {

// Builds an outgoing message whose supplied preview is complete and matches its first link, then
// alters one aspect per case and asks linkpreview_for_send what goes out. The answer is either
// nothing or a preview equal to the one in the entry. The cases cover the switches on the entry,
// the match between the preview's address and the first link in the body, and the least content a
// preview needs.
chat::LinkPreviewDraft full_draft() {
  return {.url = "https://a.example/news",
          .title = "Title",
          .description = "Description",
          .site_name = "Site",
          .image = "https://a.example/i.png",
          .image_width = 320,
          .image_height = 160};
}

chat::OutboxEntry entry_with(chat::LinkPreviewDraft draft) {
  chat::OutboxEntry entry;
  entry.body =
      "\u0627\u0642\u0631\u0623 \u200fhttps://A.example/news#top\u200f\u060c "
      "https://b.example/";
  entry.link_preview = std::move(draft);
  return entry;
}

TEST(ForSend, sends_an_exact_copy_of_a_matching_draft_only) {
  struct Case {
    const char* name;
    std::function<void(chat::OutboxEntry&)> change;
    bool sent;
  };
  const std::vector<Case> cases = {
      {"as_supplied", [](auto&) {}, true},
      {"no_draft", [](auto& e) { e.link_preview.reset(); }, false},
      {"previews_off", [](auto& e) { e.no_preview = true; }, false},
      {"single_attachment", [](auto& e) { e.attachment = chat::OutboxAttachment{}; }, false},
      {"album_files_do_not_count",
       [](auto& e) { e.attachments.push_back(chat::OutboxAttachment{}); }, true},
      {"url_of_the_second_link", [](auto& e) { e.link_preview->url = "https://b.example/"; },
       false},
      {"url_not_in_normal_form",
       [](auto& e) {
         e.body = "https://a.example";
         e.link_preview->url = "https://a.example";
       },
       false},
      {"url_in_normal_form",
       [](auto& e) {
         e.body = "https://a.example";
         e.link_preview->url = "https://a.example/";
       },
       true},
      {"body_without_link", [](auto& e) { e.body = "\u0645\u0631\u062d\u0628\u0627"; }, false},
      {"description_alone",
       [](auto& e) {
         e.link_preview->title.reset();
         e.link_preview->site_name.reset();
         e.link_preview->image.reset();
       },
       false},
      {"empty_title_counts",
       [](auto& e) {
         e.link_preview->title = "";
         e.link_preview->site_name.reset();
         e.link_preview->image.reset();
         e.link_preview->description.reset();
       },
       true},
      {"site_name_alone",
       [](auto& e) {
         e.link_preview->title.reset();
         e.link_preview->image.reset();
       },
       true},
      {"image_alone",
       [](auto& e) {
         e.link_preview->title.reset();
         e.link_preview->site_name.reset();
         e.link_preview->description.reset();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh entry for each case, since change alters it in place.
    auto entry = entry_with(full_draft());
    c.change(entry);
    const auto sent = linkpreview_for_send(entry);
    ASSERT_EQ(sent.has_value(), c.sent);
    if (sent) {
      // Compares with the entry after the change, so the preview must go out as it stands, without
      // fields filled in or dropped.
      EXPECT_EQ(*sent, *entry.link_preview);
    }
  }
}

}  // namespace
}  // namespace zelto::linkpreview

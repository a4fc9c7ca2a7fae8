// The link preview of an encrypted text, made on the sending computer from the page's draft and
// sent as an encrypted message of its own: its picture rule, the preview as Bob's computer gets
// it, and a preview the receivers would refuse, which is only logged.

#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "core/e2e/link_preview_send.hpp"
#include "tests/encrypted/polls/poll_chat_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using chat::testing::events_of;

// Only the first three bytes look like a JPEG, the rest is filler. The bound on size keeps the
// loop inside a shorter vector, so jpeg_of(2) gives just FF D8, a start cut short.
std::vector<std::uint8_t> jpeg_of(std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0x42);
  const std::uint8_t start[] = {0xFF, 0xD8, 0xFF};
  for (std::size_t i = 0; i < 3 && i < size; ++i) bytes[i] = start[i];
  return bytes;
}

std::string base64_of(const std::vector<std::uint8_t>& bytes) { return core::base64_encode(bytes); }

// Width 4 and height 3 are set even without a picture, so a test can tell whether the size is
// dropped together with the picture.
chat::LinkPreviewDraft draft_with(std::optional<std::string> image) {
  chat::LinkPreviewDraft draft;
  draft.url = "https://handbook.acme.example/guide";
  draft.title = "The guide";
  draft.image = std::move(image);
  draft.image_width = 4;
  draft.image_height = 3;
  return draft;
}

TEST(LinkPreviewBody, only_a_small_jpeg_goes_and_then_with_its_size) {
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  struct Case {
    const char* name;
    std::optional<std::string> image;
    bool kept;
  };
  // The cases sit in pairs around each limit: link_preview_image_max_bytes passes and one byte
  // more does not, three bytes of JPEG start pass and two do not. Every draft has the same title
  // and size, so only the picture can change the outcome.
  const Case cases[] = {
      {"a JPEG of the largest size", base64_of(jpeg_of(link_preview_image_max_bytes)), true},
      {"a JPEG of three bytes", base64_of(jpeg_of(3)), true},
      {"a JPEG one byte too large", base64_of(jpeg_of(link_preview_image_max_bytes + 1)), false},
      {"a JPEG start cut short", base64_of(jpeg_of(2)), false},
      {"a PNG", base64_of(png), false},
      {"text that is not base64", std::string("not base64!"), false},
      {"no picture", std::nullopt, false},
  };
  const core::Uuid target = *core::Uuid::parse("0a000000-0000-4000-8000-000000000001");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const chat_e2e::LinkPreviewBody body = e2e_link_preview_body(target, draft_with(c.image));
    EXPECT_EQ(body.target, target.bytes());
    EXPECT_EQ(body.url, "https://handbook.acme.example/guide");
    EXPECT_EQ(body.title, std::optional<std::string>("The guide")) << "the preview still goes";
    EXPECT_EQ(body.image.has_value(), c.kept);
    // The size follows the picture. The PNG draft still says 4 by 3, yet its body must have
    // neither number, while a kept JPEG has both.
    EXPECT_EQ(body.width, c.kept ? std::optional<std::uint16_t>(4) : std::nullopt);
    EXPECT_EQ(body.height, c.kept ? std::optional<std::uint16_t>(3) : std::nullopt);
    if (c.kept) {
      // The body holds decoded bytes and the draft holds base64, so the bytes are encoded again
      // before the two are compared.
      EXPECT_EQ(base64_of(*body.image), *c.image);
    }
  }
}

class LinkPreviewSendTest : public PollChatTest {
 protected:
  // Sends from Alice's computer and gives the id that previews then target. A failed send is
  // recorded but does not stop the test, and the caller gets a default Uuid.
  core::Uuid text_with_link(const std::string& text) {
    auto sent = send(*a1_, poll_chat, text_body(text));
    EXPECT_TRUE(sent.ok()) << core::err_code(sent.error());
    return sent ? *sent : core::Uuid{};
  }

  // Hands back no result, so a test judges the outcome by the stored content, the events shown to
  // the page or the log.
  void preview(const core::Uuid& target, chat::LinkPreviewDraft draft) {
    run(e2e_link_preview_task(client_of(*a1_).client, a1_->engine, uuid(poll_chat), target,
                              std::move(draft)));
  }

  // The sent text as Alice's open timeline holds it, with nothing shown yet.
  void loaded_in_timeline(const core::Uuid& text) {
    client_of(*a1_).client->chat().with([&](chat::ChatState& state) {
      core::Message loaded;
      loaded.id = text;
      loaded.conversation_id = uuid(poll_chat);
      loaded.seq = 2;
      loaded.sender_id = uuid(alice);
      loaded.kind = core::MessageKind::encrypted;
      // The key in the timeline is the message's seq, so the 2 here has to match loaded.seq above.
      state.timelines.hold(uuid(poll_chat)).messages.emplace(2, loaded);
    });
    // Cleared last, so times_shown afterwards counts only what the preview itself caused.
    client_of(*a1_).sink->clear();
  }

  // How often the page was shown the message on Alice's computer.
  std::size_t times_shown(const core::Uuid& id) {
    // Adds up over all events the sink holds, so a message shown in two events counts as 2. The
    // tests can therefore tell one refresh from a repeated one.
    std::size_t seen = 0;
    for (const auto& event : events_of<chat::events::Messages>(client_of(*a1_).sink->events())) {
      for (const core::Message& message : event.messages) seen += message.id == id ? 1 : 0;
    }
    return seen;
  }
};

TEST_F(LinkPreviewSendTest, a_preview_goes_encrypted_and_bob_sees_it_on_the_text) {
  const core::Uuid text = text_with_link("see https://handbook.acme.example/guide lp1marker");
  // Bob reads the text first, so it is already in his history when the preview that points at it
  // arrives.
  ASSERT_TRUE(read_inbox(*b1_).ok());
  chat::LinkPreviewDraft draft = draft_with(base64_of(jpeg_of(600)));
  // Each marker stands in a different field: lp1 in the text, lp2 in the title and lp3 in the
  // description. A hit in the scan at the end thus names the field that showed unencrypted.
  draft.title = "The guide lp2marker";
  draft.description = "How we work lp3marker";
  draft.site_name = "Handbook";
  loaded_in_timeline(text);

  preview(text, draft);
  EXPECT_EQ(times_shown(text), 1u) << "shown again so the card appears";
  ASSERT_TRUE(read_inbox(*b1_).ok());
  // The sender's own history is checked as well as Bob's, since the card must appear on both
  // computers.
  for (TestDevice* device : {a1_, b1_}) {
    SCOPED_TRACE(device->user);
    const auto stored = content(*device, text);
    ASSERT_TRUE(stored && stored->link_preview);
    const core::StoredPreview& card = *stored->link_preview;
    EXPECT_EQ(card.url, draft.url);
    EXPECT_EQ(card.title, draft.title);
    EXPECT_EQ(card.description, draft.description);
    EXPECT_EQ(card.site_name, draft.site_name);
    // The draft had this picture as base64, while the stored card holds the raw 600 bytes.
    EXPECT_EQ(card.image, jpeg_of(600));
    EXPECT_EQ(card.width, std::optional<std::uint16_t>(4));
    EXPECT_EQ(card.height, std::optional<std::uint16_t>(3));
  }
  EXPECT_EQ(markers_seen({"lp1marker", "lp2marker", "lp3marker"}), "");
}

TEST_F(LinkPreviewSendTest, the_port_sends_the_entrys_preview_in_the_background) {
  const core::Uuid text = text_with_link("https://handbook.acme.example/guide");
  loaded_in_timeline(text);
  chat::OutboxEntry entry;
  entry.client_msg_id = fresh_id();
  entry.conversation_id = uuid(poll_chat);
  entry.body = "https://handbook.acme.example/guide";
  // This draft has no picture but still says 4 by 3, so it also covers a preview that goes with
  // its title alone.
  entry.link_preview = draft_with(std::nullopt);
  client_of(*a1_).port->send_link_preview(chat_client(*a1_), entry, text);
  // The task ends by showing the text again.
  ASSERT_TRUE(chat::testing::eventually([&] { return times_shown(text) == 1; }));
  ASSERT_TRUE(read_inbox(*b1_).ok());
  const auto got = content(*b1_, text);
  ASSERT_TRUE(got && got->link_preview);
  EXPECT_EQ(got->link_preview->title, std::optional<std::string>("The guide"));
  EXPECT_FALSE(got->link_preview->image);
}

TEST_F(LinkPreviewSendTest, a_preview_the_receivers_would_refuse_is_logged_and_not_sent) {
  auto& log = core::testing_support::LogCapture::get();
  // Both log checks below depend on the capture, so the test stops here if another logger is in
  // place.
  ASSERT_TRUE(log.installed());
  const core::Uuid text = text_with_link("https://handbook.acme.example/guide");
  // The first refused draft has a URL and a site name but no title, description or picture.
  chat::LinkPreviewDraft site_only;
  site_only.url = "https://handbook.acme.example/guide";
  site_only.site_name = "Handbook";
  // The second has a picture that passes the JPEG rule and a width of 4 but no height, so the
  // missing half of the size is what sets it apart from a draft that goes.
  chat::LinkPreviewDraft sized_without_size = draft_with(base64_of(jpeg_of(64)));
  sized_without_size.image_height.reset();
  // Counted after the text was sent, so its own post is part of the baseline and only a preview
  // could raise the number.
  const std::size_t before = posts();
  log.take();

  for (const chat::LinkPreviewDraft& draft : {site_only, sized_without_size}) {
    preview(text, draft);
    // Taking the lines empties the log for each draft, so the second cannot pass on what the first
    // one logged.
    const std::string lines = log.take();
    EXPECT_NE(lines.find("link preview not sent"), std::string::npos) << lines;
    EXPECT_NE(lines.find("e2e.not_allowed"), std::string::npos) << lines;
  }
  EXPECT_EQ(posts(), before);
  EXPECT_EQ(times_shown(text), 0u);
  const auto stored = content(*a1_, text);
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->link_preview) << "the text itself is left as it was";
}

}  // namespace
}  // namespace zelto::e2e

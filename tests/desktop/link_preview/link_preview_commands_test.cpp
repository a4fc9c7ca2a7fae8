/*
 * Runs the link preview command against a fake page network and checks both its answer and the
 * traffic it caused. Each test registers a core first, which also installs the handlers, then
 * calls "chat_link_preview" through the harness. A failed fetch counts as a successful answer of
 * null, while a failed core is an error.
 */
#include "desktop/commands/stickers/link_preview_commands.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/base/error.hpp"
#include "desktop/app/core_setup.hpp"
#include "linkpreview/fake_page_network.hpp"
#include "support/shell_harness.hpp"

namespace zelto::desktop {
namespace {

using fake::FakeResponse;
using testing_support::Answer;

class LinkPreviewCommands : public ::testing::Test {
 protected:
  // Works for a ready and a failed core alike. The fake network's CA goes into the client options
  // so that https pages served by it can be verified.
  void use_core(core::Result<ReadyCore, core::CoreError> value) {
    harness.states.register_core(std::make_shared<const Core>(Core{std::move(value)}));
    linkpreview::LinkPreviewClientOptions options;
    options.extra_ca_pem = network.ca_pem();
    harness.use(link_preview_command_handlers(harness.context, network.seam(), options));
  }

  // The members given nullptr show that the command needs none of them to answer.
  void use_ready_core() {
    ReadyCore ready{nullptr, nullptr, *core::Url::parse("https://server.example/"), {}, nullptr};
    use_core(std::move(ready));
  }

  linkpreview_testing::FakePageNetwork network;
  testing_support::ShellHarness harness;
};

TEST_F(LinkPreviewCommands, answers_the_card_of_the_first_link_without_an_account) {
  use_ready_core();
  network.server().script("GET", "/a",
                          {FakeResponse::text(200, "<title>Hello</title>", "text/html")});
  // The fragment "#top!" goes neither to the server, which is scripted for "/a", nor into the
  // card's url.
  const Answer answer =
      harness.call("chat_link_preview", {{"text", "look: https://a.example/a#top!"}});
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  // The harness reads the answer into a sorted object; the key order is the card writer's test.
  EXPECT_EQ(answer.value,
            nlohmann::json::parse(
                R"({"url":"https://a.example/a","title":"Hello","description":null,)"
                R"("site_name":"a.example","image":null,"image_width":null,"image_height":null})"));
}

TEST_F(LinkPreviewCommands, every_failed_fetch_answers_null) {
  use_ready_core();
  network.server().script("GET", "/gone", {FakeResponse::text(404, "", "text/html")});
  network.server().script("GET", "/partial",
                          {FakeResponse::text(203, "<title>Not ours</title>", "text/html")});
  network.server().script("GET", "/nothing", {FakeResponse::empty(204)});
  // Names that resolve only to private addresses are refused like private literals.
  for (const char* text :
       {"no link", "http://127.0.0.1/", "http://private.example/", "http://localhost./",
        "http://a.example/gone", "http://a.example/partial", "http://a.example/nothing",
        "http://nowhere.example/"}) {
    SCOPED_TRACE(text);
    const Answer answer = harness.call("chat_link_preview", {{"text", text}});
    EXPECT_TRUE(answer.ok);
    EXPECT_TRUE(answer.value.is_null());
  }
  // Of the eight texts, three reach the server: /gone, /partial and /nothing. The other five must
  // end before a request is sent.
  EXPECT_EQ(network.server().requests().size(), 3u);
}

TEST_F(LinkPreviewCommands, a_core_that_failed_answers_its_error) {
  use_core(core::fail(core::CoreError::bad_config("no config")));
  const Answer answer = harness.call("chat_link_preview", {{"text", "https://a.example/"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value["code"], "client.config");
  // The text holds a fetchable link, so zero connections shows that the core's error is answered
  // before the network is touched.
  EXPECT_EQ(network.server().connections(), 0u);
}

}  // namespace
}  // namespace zelto::desktop

#pragma once
// The signed-in chat client with the search, user and saved-chat routes beside the chat model.

#include "tests/chat/list/chat_fixture.hpp"
#include "tests/fake_server/search_routes.hpp"

namespace zelto::chat::testing {

class SearchTest : public ChatClientTest {
 public:
  void SetUp() override {
    fake::install_search_routes(server, routes);
    ChatClientTest::SetUp();
  }

  fake::SearchRoutes routes{chats};
};

}  // namespace zelto::chat::testing

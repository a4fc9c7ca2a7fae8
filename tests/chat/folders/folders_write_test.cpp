// Loading and changing the chat folders against the fake server: the version every write names,
// a stale one shown and tried once more, a reorder rebased on the server's folders, and what any
// 2xx answer means.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chat/client/folder_list.hpp"
#include "core/chat/folders/folders_load.hpp"
#include "core/chat/folders/folders_write.hpp"
#include "core/json/json_writer.hpp"
#include "tests/chat/folders/folders_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Each test gives the fake server a folder list, runs folders_write with a create, reorder, update
// or delete, and checks three things: the requests in order, the "folders" events for the page,
// and the version left in the chat state. The recorded requests are cleared after the setup so
// that only those of the write under test are compared. Conflicts come either from a server list
// set behind the client's back or from scripted 412 answers.
TEST_F(FoldersTest, a_write_names_the_version_and_a_conflict_is_shown_and_tried_once_more) {
  sign_in();
  // No list held: it is loaded first, and a version of -1 goes out as it is.
  organise.set_folders(alice_id, -1,
                       Json::array({folder_json(folder_a, 0), folder_json(folder_b, 1)}));
  ASSERT_TRUE(run(folders_write(*client, FolderCreate{input("Work")})).ok());
  core::json::Writer def;
  write_json(def, input("Work"));
  // The first GET is the load before the write, the second the reload after it.
  EXPECT_EQ(sent(server), (std::vector<Sent>{{"GET", "/v1/me/folders", "", ""},
                                             {"POST", "/v1/me/folders", "-1", def.take()},
                                             {"GET", "/v1/me/folders", "", ""}}));
  // The server's -1 went up by one with the create, and the reload brought that in. The reorder
  // below therefore names 0.
  EXPECT_EQ(held_version(), 0);

  // Another device reordered and added a folder meanwhile: [B, A, X] is rebased on [A, B, C].
  organise.set_folders(
      alice_id, 5,
      Json::array({folder_json(folder_a, 0), folder_json(folder_b, 1), folder_json(folder_c, 2)}));
  server.clear();
  sink->clear();
  ASSERT_TRUE(
      run(folders_write(*client, FolderReorder{{uuid(folder_b), uuid(folder_a), uuid(folder_x)}}))
          .ok());
  // The first PUT names the held version 0 and is refused, as the server is at 5. The second keeps
  // B before A, leaves out X, which the server does not have, and puts C, which the wanted order
  // lacks, at the end. No GET comes between the two.
  EXPECT_EQ(sent(server),
            (std::vector<Sent>{
                {"PUT", "/v1/me/folders/order", "0", ids_body({folder_b, folder_a, folder_x})},
                {"PUT", "/v1/me/folders/order", "5", ids_body({folder_b, folder_a, folder_c})},
                {"GET", "/v1/me/folders", "", ""}}));
  // One event for the list shown after the conflict, one for the reload after the accepted write.
  EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"folders", "folders"}));
  // 5 from the conflict, plus one for the accepted reorder.
  EXPECT_EQ(held_version(), 6);
  const auto order = state([](ChatState& s) {
    std::vector<std::string> ids;
    for (const Folder& f : s.list.folders->folders) ids.push_back(f.id.to_string());
    return ids;
  });
  EXPECT_EQ(order, (std::vector<std::string>{folder_b, folder_a, folder_c}));
}

TEST_F(FoldersTest, two_conflicts_fail_with_folders_changed_after_showing_both_lists) {
  sign_in();
  organise.set_folders(alice_id, 1, Json::array({folder_json(folder_a, 0)}));
  ASSERT_TRUE(run(folders_load(*client)).ok());
  const std::string path = "/v1/me/folders/" + folder_a;
  // The two answers are used in turn, with different versions, so that the checks can tell which
  // of them the client took over.
  server.script(
      "PUT", path,
      {fake::FakeResponse::json(
           412, Json{{"version", 12}, {"folders", Json::array({folder_json(folder_a, 0)})}}.dump()),
       fake::FakeResponse::json(
           412,
           Json{{"version", 13}, {"folders", Json::array({folder_json(folder_a, 0)})}}.dump())});
  server.clear();
  sink->clear();
  const auto outcome = run(folders_write(*client, FolderUpdate{uuid(folder_a), input("Renamed")}));
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(core::err_code(outcome.error()), "folders.changed");
  const auto requests = sent(server);
  // One try and one more: no third PUT, and no reload after a write that failed.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].if_match, "1");
  // The version for the second try is taken from the first 412's body.
  EXPECT_EQ(requests[1].if_match, "12");
  EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"folders", "folders"}));
  // The list in the last refusal is kept although the write failed, so a new attempt by the user
  // starts from 13.
  EXPECT_EQ(held_version(), 13);
}

TEST_F(FoldersTest, any_2xx_is_taken_and_only_a_failing_reload_after_it_is_logged) {
  struct Case {
    const char* name;
    fake::FakeResponse answer;
    bool reload_fails;
  };
  const Case cases[] = {
      {"204 without a body", fake::FakeResponse::empty(204), false},
      {"200 with a body that is no JSON", fake::FakeResponse::text(200, "done"), false},
      {"taken, the reload refused", fake::FakeResponse::empty(204), true},
  };
  sign_in();
  organise.set_folders(alice_id, 3, Json::array({folder_json(folder_a, 0)}));
  ASSERT_TRUE(run(folders_load(*client)).ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The delete is answered by the script, so each case can name the same folder.
    server.script("DELETE", "/v1/me/folders/" + folder_a, {c.answer});
    if (c.reload_fails) {
      server.script("GET", "/v1/me/folders", {fake::FakeResponse::problem(503, "unavailable")});
    }
    server.clear();
    // Holds for the refused reload too: the server has already taken the delete, so reporting an
    // error would be wrong.
    EXPECT_TRUE(run(folders_write(*client, FolderDelete{uuid(folder_a)})).ok());
    const auto requests = sent(server);
    // The DELETE and one GET, so a reload that fails is not repeated.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method + " " + requests[1].path, "GET /v1/me/folders");
  }
}

}  // namespace
}  // namespace zelto::chat::testing

// The approving computer's side of a link, logged at every level, writes neither the code, nor
// the recovery words, nor the account key's seed in any form it could take, nor the text of a
// moved message, also on the roads that log.

#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "tests/engine/link/old_link_fixture.hpp"
#include "tests/fake_server/link_scripts.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/secret_forms.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::testing_support::LogCapture;
using ::zelto::testing_support::secret_forms;

class OldLinkLogTest : public OldLinkTest {};

TEST_F(OldLinkLogTest, approving_and_sending_logs_no_code_words_seed_or_moved_text) {
  LogCapture& log = LogCapture::every_level();
  ASSERT_TRUE(log.installed());
  log.take();

  // The words are needed once: the key comes from the blob.
  ASSERT_TRUE(inspect(*old_, [](EngineState* state) {
    return state->client.conn.exec("DELETE FROM e2e_meta WHERE key = 'account_seed'").ok();
  }));
  const std::string words = keep_recovery_blob();
  const std::string marker = "moved-history-marker-4c1d";
  add_history_row("c0000000-0000-4000-8000-0000000000c9", 1, 0, marker);

  const std::string code = "864209";
  new_starts(code);
  // Wrong words first: the refusal names no word.
  const std::string wrong_words = words.substr(0, words.rfind(' ')) + " zebra";
  EXPECT_FALSE(approve(code, wrong_words).ok());
  ASSERT_TRUE(approve(code, words).ok());
  new_confirms();
  EXPECT_EQ(phase_of(step()), "confirmed");
  new_reads();
  new_join_done();
  // A lost post and a busy relay log on the way; then the silence ends the move.
  keys.fail_next("POST", frames_path(), {fake::KeyServiceFault::offline});
  EXPECT_EQ(phase_of(step()), "moving");
  fake::link_busy_next(keys, new_.link, 2);
  clock->advance(std::chrono::seconds(181));
  EXPECT_EQ(phase_of(step()), "partial");

  // And an offer's code, for a second request.
  new_ = ScriptedNewDevice{new_.device, make_link()};
  auto offered = offer();
  ASSERT_TRUE(offered.ok());
  const std::string offered_code(offered->code.view());
  ASSERT_TRUE(abort().ok());

  const std::string text = log.take();
  const auto& seed = account_key_of(alice).seed;
  std::vector<std::string> secrets = secret_forms(seed);
  secrets.insert(secrets.end(), {code, offered_code, marker});
  // Single words of the list stand in ordinary text ("page" does); two in a row do not.
  secrets.push_back(words);
  std::size_t start = 0;
  for (std::size_t second = words.find(' ', words.find(' ') + 1); second != std::string::npos;
       second = words.find(' ', second + 1)) {
    secrets.push_back(words.substr(start, second - start));
    start = words.find(' ', start) + 1;
  }
  for (const std::string& secret : secrets) {
    // Six digits of a code may stand in a time or a count by chance; the log has no time here.
    EXPECT_EQ(text.find(secret), std::string::npos) << "logged: " << secret;
  }
  EXPECT_NE(text.find("the history stopped coming"), std::string::npos);
  EXPECT_NE(text.find("a page was not posted yet"), std::string::npos);
}

}  // namespace
}  // namespace zelto::e2e

// A whole link on the new computer, logged at every level, writes neither the link code, nor the
// account key's seed in any form it could take, nor the text of a moved message.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/engine/link/new_device_fixture.hpp"
#include "tests/fake_server/link_scripts.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/secret_forms.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::testing_support::LogCapture;
using ::zelto::testing_support::secret_forms;

TEST_F(NewDeviceLinkTest, a_whole_link_logs_no_code_seed_or_moved_text) {
  LogCapture& log = LogCapture::every_level();
  ASSERT_TRUE(log.installed());
  log.take();

  // The road with every log line it can write on the way: a failed top-up, a step offline, a
  // page, and a frame the relay spoilt, which ends the move as partial.
  std::string code;
  OldComputer old = begun(&code);
  old_answer(old, code);
  ASSERT_EQ(step().value(), LinkPhase::confirmed);
  old_confirm(old);
  keys.fail_next("POST", "v1/e2e/key-packages",
                 {fake::KeyServiceFault::status, 500, "server.error"});
  old_post(old, old_seed_frame(old, account_key_of(alice)));
  ASSERT_EQ(step().value(), LinkPhase::moving);
  old_fetch(old);
  keys.set_offline(true);
  ASSERT_EQ(step().value(), LinkPhase::moving);
  keys.set_offline(false);
  const std::string marker = "moved-history-marker-7f3a";
  old_post(old,
           old_page_frame(old, page_of(2, {item("e0000000-0000-4000-8000-000000000001", 1,
                                                "c0000000-0000-4000-8000-000000000001", marker)})));
  ASSERT_EQ(step().value(), LinkPhase::moving);
  old_post(old,
           old_page_frame(old, page_of(2, {item("e0000000-0000-4000-8000-000000000002", 2,
                                                "c0000000-0000-4000-8000-000000000001", marker)})));
  const std::int64_t spoilt = keys.change([&](fake::KeyServiceState& state) {
    return state.account(alice).links.front().frames.back().seq;
  });
  fake::link_tamper_frames(keys, old.link_id.to_string(), fake::link_frame_changed(spoilt));
  ASSERT_EQ(step().value(), LinkPhase::partial);

  // Each line without its leading time stamp, whose digits could pass for a code.
  const std::string written = log.take();
  std::string lines;
  for (std::string_view rest = written; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    const std::size_t stamp = line.find(' ');
    lines += stamp == std::string_view::npos ? line : line.substr(stamp);
    lines += '\n';
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  for (const char* written : {"key packages not topped up", "history not read this time",
                              "the history did not all come over"}) {
    EXPECT_NE(lines.find(written), std::string::npos) << written;
  }
  const crypto::BytesView seed = account_key_of(alice).seed;
  const crypto::BytesView marker_bytes(reinterpret_cast<const std::uint8_t*>(marker.data()),
                                       marker.size());
  std::vector<std::string> secrets = secret_forms(seed);
  secrets.insert(secrets.end(), {code, marker, core::base64_encode(marker_bytes)});
  for (const std::string& secret : secrets) {
    EXPECT_EQ(lines.find(secret), std::string::npos) << "the log holds a secret";
  }
}

}  // namespace
}  // namespace zelto::e2e

// The upload limits: reading the server's record (every key defaulted, null refused), the
// completion with the built-in limits, the form the page receives, the shared cache, and the
// refresh against the fake server (stored on success; kept, and logged but for 404, on failure).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/api_upload_limits.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/upload_limits.hpp"
#include "support/log_capture.hpp"
#include "tests/core/api/requests_fixture.hpp"

namespace zelto::core {
namespace {

using testing_support::LogCapture;
using Strings = std::vector<std::string>;

// Follows the limits along their way: a JSON answer is read into UploadLimits,
// upload_limits_merge() replaces unusable values, and UploadLimitsCache holds the result. The
// plain tests take these steps one at a time, without a server; the fixture at the end runs
// api_upload_limits() against the server and watches the cache and the log. This list is compared
// as a vector, so its sorted order matters.
const Strings builtin_extensions = {"app", "bat", "cmd", "com", "dmg", "exe", "jar",
                                    "js",  "msi", "pkg", "ps1", "scr", "sh",  "vbs"};

TEST(UploadLimitsDefault, holds_the_built_in_limits) {
  const UploadLimits limits = upload_limits_default();
  // 500 MiB, that is 500 * 1,048,576 bytes. The voice limit is 25 MiB, and the pending total at
  // the end is 2 GiB, one more than a signed 32-bit number can hold.
  EXPECT_EQ(limits.max_file_bytes, 524'288'000u);
  EXPECT_EQ(limits.max_voice_bytes, 26'214'400u);
  EXPECT_EQ(limits.min_voice_ms, 1'000u);
  EXPECT_EQ(limits.max_voice_ms, 900'000u);
  EXPECT_EQ(limits.blocked_extensions, builtin_extensions);
  EXPECT_TRUE(limits.voice_types.empty());
  EXPECT_EQ(limits.max_pending_uploads, 20u);
  EXPECT_EQ(limits.max_pending_bytes, 2'147'483'648u);
}

TEST(UploadLimitsRead, absent_keys_take_the_built_in_values) {
  auto empty = json::read_document<UploadLimits>(" {} ");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, upload_limits_default());

  // The largest unsigned 64-bit value is accepted. Zero and the empty list are kept as sent:
  // reading fills in absent keys, and replacing unusable values is left to the merge.
  auto some = json::read_document<UploadLimits>(
      R"({"max_file_bytes":18446744073709551615,"min_voice_ms":0,"blocked_extensions":[],)"
      R"("voice_types":["audio/mp4"],"unknown":{"x":[null]}})");
  ASSERT_TRUE(some.ok()) << some.error().message;
  UploadLimits expected = upload_limits_default();
  expected.max_file_bytes = 18'446'744'073'709'551'615u;
  expected.min_voice_ms = 0;
  expected.blocked_extensions = {};
  expected.voice_types = {"audio/mp4"};
  EXPECT_EQ(*some, expected);
}

TEST(UploadLimitsRead, refuses_null_wrong_types_and_values_out_of_range) {
  // 18446744073709551616 and 4294967296 are one past what unsigned 64-bit and 32-bit fields can
  // hold. 1e3 is refused although it equals 1000, and a repeated key is refused even with the same
  // value.
  const std::string_view bad[] = {
      R"({"max_file_bytes":null})",
      R"({"max_voice_bytes":null})",
      R"({"min_voice_ms":null})",
      R"({"max_voice_ms":null})",
      R"({"blocked_extensions":null})",
      R"({"voice_types":null})",
      R"({"max_pending_uploads":null})",
      R"({"max_pending_bytes":null})",
      R"({"max_file_bytes":-1})",
      R"({"max_file_bytes":18446744073709551616})",
      R"({"max_pending_uploads":4294967296})",
      R"({"min_voice_ms":1.5})",
      R"({"max_voice_ms":"900000"})",
      R"({"max_pending_bytes":1e3})",
      R"({"blocked_extensions":"exe"})",
      R"({"blocked_extensions":["exe",1]})",
      R"({"voice_types":[null]})",
      R"({"max_file_bytes":1,"max_file_bytes":1})",
      "[]",
      "null",
      "",
  };
  for (std::string_view text : bad) {
    EXPECT_FALSE(json::read_document<UploadLimits>(text).ok()) << text;
  }
}

TEST(UploadLimitsWrite, gives_the_page_the_eight_keys_in_declaration_order) {
  UploadLimits limits = upload_limits_default();
  limits.blocked_extensions = {"exe"};
  limits.voice_types = {"audio/mp4", "audio/ogg"};
  EXPECT_EQ(json::to_json(limits),
            R"({"max_file_bytes":524288000,"max_voice_bytes":26214400,"min_voice_ms":1000,)"
            R"("max_voice_ms":900000,"blocked_extensions":["exe"],)"
            R"("voice_types":["audio/mp4","audio/ogg"],"max_pending_uploads":20,)"
            R"("max_pending_bytes":2147483648})");
}

// The fields that the merge touches, as numbers and lists.
struct MergeCase {
  std::string_view name;
  std::string_view server;  // the record as the server sent it
  UploadLimits expected;
};

// Applies the change to a fresh copy of the built-in limits, so a case names just the fields that
// differ from them.
UploadLimits builtin_with(auto change) {
  UploadLimits limits = upload_limits_default();
  change(limits);
  return limits;
}

TEST(UploadLimitsMerge, completes_the_server_record_with_the_built_in_limits) {
  // A zero size or count falls back to the built-in value, while even 1 is kept. The voice maximum
  // must reach both the minimum and one second: with a minimum of 2000, 1500 becomes 900000 and
  // 2000 stays; with a minimum of 500, 999 becomes 900000 and 1000 stays. A zero minimum becomes
  // 1000.
  const MergeCase cases[] = {
      {"empty answer", "{}", upload_limits_default()},
      {"zero file size", R"({"max_file_bytes":0})", upload_limits_default()},
      {"zero voice size", R"({"max_voice_bytes":0})", upload_limits_default()},
      {"zero pending uploads", R"({"max_pending_uploads":0})", upload_limits_default()},
      {"zero pending bytes", R"({"max_pending_bytes":0})", upload_limits_default()},
      {"server values kept",
       R"({"max_file_bytes":1,"max_voice_bytes":2,"min_voice_ms":3000,"max_voice_ms":4000,)"
       R"("max_pending_uploads":5,"max_pending_bytes":6})",
       builtin_with([](UploadLimits& l) {
         l.max_file_bytes = 1;
         l.max_voice_bytes = 2;
         l.min_voice_ms = 3000;
         l.max_voice_ms = 4000;
         l.max_pending_uploads = 5;
         l.max_pending_bytes = 6;
       })},
      {"zero minimum, short maximum", R"({"min_voice_ms":0,"max_voice_ms":500})",
       upload_limits_default()},
      {"maximum below minimum", R"({"min_voice_ms":2000,"max_voice_ms":1500})",
       builtin_with([](UploadLimits& l) { l.min_voice_ms = 2000; })},
      {"maximum equal to minimum", R"({"min_voice_ms":2000,"max_voice_ms":2000})",
       builtin_with([](UploadLimits& l) {
         l.min_voice_ms = 2000;
         l.max_voice_ms = 2000;
       })},
      {"short minimum, maximum below one second", R"({"min_voice_ms":500,"max_voice_ms":999})",
       builtin_with([](UploadLimits& l) { l.min_voice_ms = 500; })},
      {"short minimum, maximum of one second", R"({"min_voice_ms":500,"max_voice_ms":1000})",
       builtin_with([](UploadLimits& l) {
         l.min_voice_ms = 500;
         l.max_voice_ms = 1000;
       })},
      {"zero maximum", R"({"max_voice_ms":0})", upload_limits_default()},
      {"extensions normalised",
       R"({"blocked_extensions":[".EXE","exe"," Js ","...","   ","","..Tar.GZ","sh"]})",
       builtin_with([](UploadLimits& l) {
         // Blanks and leading dots are removed, letters lowered, empty and repeated entries
         // dropped, and the rest sorted. ..Tar.GZ becomes tar.gz, as the inner dot stays.
         l.blocked_extensions = {"exe", "js", "sh", "tar.gz"};
       })},
      {"extensions sorted by bytes, beyond ASCII too",
       "{\"blocked_extensions\":[\"zip\",\"\xC3\x84PP\",\"\\u00a0pdf\\u3000\",\"\\tBAT\\n\"]}",
       builtin_with([](UploadLimits& l) {
         // Lowering and trimming go beyond ASCII: the capital A with umlaut becomes the small one,
         // and the no-break and ideographic spaces around pdf are cut off. The umlaut's first
         // byte, 0xC3, is greater than z, so that entry sorts last.
         l.blocked_extensions = {"bat", "pdf", "zip", "\xC3\xA4pp"};
       })},
      {"empty extension list blocks nothing", R"({"blocked_extensions":[]})",
       builtin_with([](UploadLimits& l) { l.blocked_extensions = {}; })},
      {"only empty entries block nothing", R"({"blocked_extensions":[".", " . "]})",
       builtin_with([](UploadLimits& l) { l.blocked_extensions = {}; })},
      {"voice types kept as they came", R"({"voice_types":["audio/MP4"," audio/ogg","audio/MP4"]})",
       builtin_with([](UploadLimits& l) {
         // Case, blanks, order and repeats stay, since the normalising applies to extensions and
         // not to voice types.
         l.voice_types = {"audio/MP4", " audio/ogg", "audio/MP4"};
       })},
  };
  for (const MergeCase& c : cases) {
    auto read = json::read_document<UploadLimits>(c.server);
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().message;
    EXPECT_EQ(upload_limits_merge(*read), c.expected) << c.name;
  }
}

TEST(UploadLimitsCache, serves_the_built_in_limits_until_replaced_then_the_last_value) {
  UploadLimitsCache cache;
  EXPECT_EQ(cache.get(), upload_limits_default());
  UploadLimits first;
  first.max_file_bytes = 1;
  cache.replace(first);
  EXPECT_EQ(cache.get(), first);
  UploadLimits second;
  second.voice_types = {"audio/mp4"};
  // Replaces the whole record: nothing of first, such as its max_file_bytes of 1, may remain.
  cache.replace(second);
  EXPECT_EQ(cache.get(), second);
}

// Starts each test with a known earlier value in the cache and an emptied log. A refresh returns
// nothing, so its outcome is read from these two and from the server's requests.
class UploadLimitsRefresh : public testing_support::RequestsTest {
 protected:
  void SetUp() override {
    RequestsTest::SetUp();
    ASSERT_TRUE(LogCapture::get().installed());
    // Drops what was logged so far, so that the later checks see the refresh alone. It has to
    // follow the base SetUp(), or lines logged there would be counted too.
    LogCapture::get().take();
    // A value no answer here produces, so a kept cache is told from a stored default.
    earlier_.max_file_bytes = 123;
    earlier_.blocked_extensions = {"earlier"};
    cache_.replace(earlier_);
  }

  void refresh(std::optional<std::string_view> token = testing_support::test_token) {
    run(api_upload_limits(api(), token, cache_));
  }

  static std::string failure_line(std::string_view code) {
    return " INFO zelto::core::upload_limits: could not read upload limits code=" +
           std::string(code) + "\n";
  }

  UploadLimits earlier_;
  UploadLimitsCache cache_;
};

TEST_F(UploadLimitsRefresh, sends_nothing_without_a_signed_in_account) {
  // An answer is ready all the same, so a request sent by mistake would replace the cache with the
  // built-in limits.
  server_.script("GET", "v1/files/limits", {fake::FakeResponse::json(200, "{}")});
  refresh(std::nullopt);
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_EQ(cache_.get(), earlier_);
  EXPECT_EQ(LogCapture::get().take(), "");
}

TEST_F(UploadLimitsRefresh, stores_the_completed_answer) {
  // The zero size falls back to the built-in one, 7 is kept, and the three extensions shrink to
  // two, which shows that the stored value is the merged one and not the one read.
  server_.script("GET", "v1/files/limits",
                 {fake::FakeResponse::json(200, R"({"max_file_bytes":0,"max_pending_uploads":7,)"
                                                R"("blocked_extensions":[".EXE","exe"," Js "]})")});
  refresh();

  const fake::CapturedRequest request = only_request();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/v1/files/limits");
  EXPECT_EQ(request.body, "");
  testing_support::expect_authorised(request);

  UploadLimits expected = upload_limits_default();
  expected.max_pending_uploads = 7;
  expected.blocked_extensions = {"exe", "js"};
  EXPECT_EQ(cache_.get(), expected);
  EXPECT_EQ(LogCapture::get().take(), "");
}

TEST_F(UploadLimitsRefresh, an_empty_object_stores_the_built_in_limits) {
  server_.script("GET", "v1/files/limits", {fake::FakeResponse::json(200, "{}")});
  refresh();
  // An empty object is an answer, not a failure, so the earlier value gives way to the defaults.
  EXPECT_EQ(cache_.get(), upload_limits_default());
}

TEST_F(UploadLimitsRefresh, not_found_keeps_the_cache_and_logs_nothing) {
  server_.script("GET", "v1/files/limits", {fake::FakeResponse::problem(404, "files.no_limits")});
  refresh();
  // Shows that the request went out, so the unchanged cache comes from the 404 and not from a
  // skipped refresh.
  EXPECT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(cache_.get(), earlier_);
  EXPECT_EQ(LogCapture::get().take().find("upload limits"), std::string::npos);
}

TEST_F(UploadLimitsRefresh, other_failures_keep_the_cache_and_log_their_code) {
  // An empty 500 brings no code of its own and is reported as server.error, while a problem answer
  // keeps its code. A 200 whose body does not read, text after a complete object included, and a
  // 204 without a body count as client.protocol.
  const struct {
    fake::FakeResponse response;
    std::string_view code;
  } cases[] = {
      {fake::FakeResponse::empty(500), "server.error"},
      {fake::FakeResponse::problem(401, "auth.session_revoked"), "auth.session_revoked"},
      {fake::FakeResponse::json(200, R"({"max_file_bytes":-1})"), "client.protocol"},
      {fake::FakeResponse::json(200, R"({"max_pending_uploads":4294967296})"), "client.protocol"},
      {fake::FakeResponse::json(200, R"({"max_voice_ms":null})"), "client.protocol"},
      {fake::FakeResponse::json(200, "null"), "client.protocol"},
      {fake::FakeResponse::json(200, "{} x"), "client.protocol"},
      {fake::FakeResponse::text(200, "limits"), "client.protocol"},
      {fake::FakeResponse::empty(204), "client.protocol"},
  };
  for (const auto& c : cases) {
    server_.script("GET", "v1/files/limits", {c.response});
    refresh();
    EXPECT_EQ(cache_.get(), earlier_) << c.code;
    // take() also empties the log, so a line from an earlier case with the same code cannot
    // satisfy this one.
    const std::string log = LogCapture::get().take();
    EXPECT_NE(log.find(failure_line(c.code)), std::string::npos) << c.code << "\n" << log;
  }
}

}  // namespace
}  // namespace zelto::core

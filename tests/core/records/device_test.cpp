// The device identity file and record: reading damaged files as empty, the written form, the
// remember and forget updates, the described device, the device name rules, and failed saves
// that leave the old file and log a warning.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/json/json_writer.hpp"
#include "core/session/device.hpp"
#include "support/log_capture.hpp"

namespace zelto::core {
namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using namespace std::string_view_literals;

// Dereferences the parse result without looking at it, so it is meant for well-formed literals
// only.
Uuid id(std::string_view text) { return *Uuid::parse(text); }

// Ids whose lower-case texts sort in the order of their names.
const Uuid user_a = id("10000000-0000-4000-8000-00000000000a");
const Uuid user_b = id("20000000-0000-4000-8000-00000000000b");
const Uuid user_c = id("30000000-0000-4000-8000-00000000000c");
const Uuid device_x = id("aaaaaaaa-0000-4000-8000-000000000001");
const Uuid device_y = id("bbbbbbbb-0000-4000-8000-000000000002");
const Uuid device_z = id("cccccccc-0000-4000-8000-000000000003");

// Gives each test a new temporary folder and a path inside it where no file exists yet. A test
// that needs a file creates it with put, for exact bytes, or with device_file_write, for the
// program's own form.
class DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in the buffer it is given, so this has to be a
    // modifiable string, and folder_ can be set only after the call.
    std::string pattern = (fs::temp_directory_path() / "zelto-device-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    file_ = folder_ / "device.json";
    // Drops whatever earlier tests logged, so that a check of the captured text sees only lines
    // from the current test.
    LogCapture::get().take();
  }
  // Removes recursively, because some tests leave folders where files would be.
  void TearDown() override { fs::remove_all(folder_); }

  // Bypasses the record writer, which is how damaged and oddly spaced files get onto the disk.
  // Earlier content is replaced, and the stream is flushed and closed on return, before the caller
  // reads the file.
  void put(std::string_view text) const {
    std::ofstream out(file_, std::ios::binary);
    out << text;
  }
  // Returns the raw bytes, or nullopt when the file cannot be opened, so a missing file and an
  // empty one stay distinguishable.
  std::optional<std::string> content() const {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  DeviceContext context() const { return {file_, "work laptop", "0.5.0"}; }
  // device_info_write adds a "device" key to an object that is already open, so the braces around
  // it have to come from here. The info is built anew on each call and reflects the file as it is
  // at that moment.
  std::string info_json() const {
    json::Writer writer;
    writer.begin_object();
    device_info_write(writer, device_info_build(context()));
    writer.end_object();
    return writer.take();
  }

  fs::path folder_;
  fs::path file_;
};

TEST_F(DeviceTest, damaged_or_odd_files_read_as_the_empty_record) {
  // One bad part discards the whole record: the case with the key "bob" also has a sound
  // device_id, and that is lost as well. Two user keys that differ only in the case of their last
  // letter are the same id, so they count as a repeat and fail. Text after the closing brace and a
  // byte order mark before the opening one are refused too.
  const std::string_view empty_cases[] = {
      "",
      "not json",
      "[]",
      "null",
      R"({"device_id":null})",
      R"({"by_user":null})",
      R"({"by_user":[]})",
      R"({"device_id":"aaaaaaaa-0000-4000-8000-000000000001","by_user":{"bob":)"
      R"("aaaaaaaa-0000-4000-8000-000000000001"}})",
      R"({"by_user":{"10000000-0000-4000-8000-00000000000a":"x"}})",
      R"({"by_user":{"10000000-0000-4000-8000-00000000000a":null}})",
      R"({"device_id":"aaaaaaaa-0000-4000-8000-000000000001",)"
      R"("device_id":"aaaaaaaa-0000-4000-8000-000000000001"})",
      R"({"by_user":{"10000000-0000-4000-8000-00000000000a":"aaaaaaaa-0000-4000-8000-000000000001",)"
      R"("10000000-0000-4000-8000-00000000000A":"bbbbbbbb-0000-4000-8000-000000000002"}})",
      R"({"device_id":"aaaaaaaa-0000-4000-8000-000000000001"} x)",
      R"({"device_id":"aaaaaaaa-0000-4000-8000-000000000001"}{})",
      "\xEF\xBB\xBF{\"device_id\":\"aaaaaaaa-0000-4000-8000-000000000001\"}",
      R"({"device_id":"device-1"})",
  };
  EXPECT_EQ(device_file_read(file_), DeviceFile{}) << "missing file";
  for (std::string_view text : empty_cases) {
    put(text);
    EXPECT_EQ(device_file_read(file_), DeviceFile{}) << text;
  }
  // The file has to go first, since a folder cannot be created at a path that a file occupies.
  fs::remove(file_);
  fs::create_directory(file_);
  EXPECT_EQ(device_file_read(file_), DeviceFile{}) << "a folder in place of the file";
}

TEST_F(DeviceTest, sound_files_read_in_any_uuid_form_with_unknown_keys_skipped) {
  // Mixes the accepted spellings in one file: a braced upper-case user, a device id without
  // hyphens and a current id with the urn:uuid: prefix. White space around the object is allowed,
  // and the unknown "version" key is skipped together with its nested value.
  put(" \n{\"version\":{\"a\":[1,2]},\"by_user\":{\"{20000000-0000-4000-8000-00000000000B}\":"
      "\"BBBBBBBB000040008000000000000002\"},\"device_id\":\"urn:uuid:aaaaaaaa-0000-4000-8000-"
      "000000000001\"}\r\n\t");
  EXPECT_EQ(device_file_read(file_), (DeviceFile{device_x, {{user_b, device_y}}}));
}

TEST_F(DeviceTest, written_form_is_compact_ordered_by_user_and_reads_back) {
  // The users are listed as c, a, b but come out as a, b, c, because the map sorts them by id. The
  // text is therefore the same whatever order the entries were added in.
  DeviceFile record{device_z, {{user_c, device_x}, {user_a, device_y}, {user_b, device_x}}};
  device_file_write(file_, record);
  EXPECT_EQ(content(),
            R"({"device_id":"cccccccc-0000-4000-8000-000000000003","by_user":{)"
            R"("10000000-0000-4000-8000-00000000000a":"bbbbbbbb-0000-4000-8000-000000000002",)"
            R"("20000000-0000-4000-8000-00000000000b":"aaaaaaaa-0000-4000-8000-000000000001",)"
            R"("30000000-0000-4000-8000-00000000000c":"aaaaaaaa-0000-4000-8000-000000000001"}})");
  EXPECT_EQ(device_file_read(file_), record);
  // The save goes through a temporary file next to the target, and a successful one must not leave
  // it behind.
  EXPECT_FALSE(fs::exists(folder_ / "device.json.tmp"));

  device_file_write(file_, DeviceFile{});
  // An empty record still writes both keys, with null for the missing id, instead of an empty
  // object.
  EXPECT_EQ(content(), R"({"device_id":null,"by_user":{}})");
  // Neither of the two saves may log anything; warnings are for failures.
  EXPECT_EQ(LogCapture::get().take(), "");
}

TEST_F(DeviceTest, without_a_file_the_device_is_sent_with_name_platform_and_version_only) {
  EXPECT_EQ(info_json(),
            R"({"device":{"name":"work laptop","platform":"linux","app_version":"0.5.0"}})");
  DeviceInfo info = device_info_build(context());
  // With no id and no known ids, both keys are missing from the JSON above; they are not written
  // as null or as an empty list.
  EXPECT_EQ(info.id, std::nullopt);
  EXPECT_TRUE(info.known_ids.empty());
  EXPECT_EQ(info.platform, DevicePlatform::linux);
  EXPECT_FALSE(fs::exists(file_)) << "building never writes";
}

TEST_F(DeviceTest, known_ids_follow_user_order_leave_out_the_current_id_and_keep_repeats) {
  struct Case {
    std::optional<Uuid> device_id;
    std::vector<Uuid> known_ids;
  };
  // In user order the mappings below give x, y, x. With x as the current id both copies of it drop
  // out and only y remains. With no current id, or with z, which no user has, all three stay,
  // including the repeated x: the list is filtered but not deduplicated.
  const Case cases[] = {
      {device_x, {device_y}},
      {std::nullopt, {device_x, device_y, device_x}},
      {device_z, {device_x, device_y, device_x}},
  };
  for (const Case& c : cases) {
    device_file_write(
        file_,
        DeviceFile{c.device_id, {{user_c, device_x}, {user_a, device_x}, {user_b, device_y}}});
    DeviceInfo info = device_info_build(context());
    EXPECT_EQ(info.id, c.device_id);
    EXPECT_EQ(info.known_ids, c.known_ids);
  }
}

TEST_F(DeviceTest, at_most_sixteen_known_ids_from_the_users_that_sort_first) {
  // The current id begins with 0xaa and the generated device ids with 0x40, so none is left out
  // for matching it and the limit alone shortens the list.
  DeviceFile record{device_x, {}};
  std::vector<Uuid> expected;
  for (int i = 19; i >= 0; --i) {  // inserted in reverse, so only the map's order can sort them
    Uuid::Bytes user{};
    Uuid::Bytes device{};
    // The number goes into the first byte of the user id, which makes the users sort by it, and
    // into the last byte of the device id, which shows which user a listed id came from.
    user[0] = static_cast<std::uint8_t>(i);
    device[0] = 0x40;
    device[15] = static_cast<std::uint8_t>(i);
    record.by_user.emplace(Uuid::from_bytes(user), Uuid::from_bytes(device));
  }
  // Of the users 0 to 19 the first sixteen in sort order, 0 to 15, are expected; 16 to 19 are
  // dropped even though they were inserted first.
  for (int i = 0; i < 16; ++i) {
    Uuid::Bytes device{};
    device[0] = 0x40;
    device[15] = static_cast<std::uint8_t>(i);
    expected.push_back(Uuid::from_bytes(device));
  }
  device_file_write(file_, record);
  EXPECT_EQ(device_info_build(context()).known_ids, expected);
}

TEST_F(DeviceTest, the_device_object_writes_id_and_known_ids_before_the_rest) {
  device_file_write(file_, DeviceFile{device_x, {{user_a, device_y}}});
  EXPECT_EQ(info_json(),
            R"({"device":{"id":"aaaaaaaa-0000-4000-8000-000000000001","known_ids":[)"
            R"("bbbbbbbb-0000-4000-8000-000000000002"],"name":"work laptop","platform":"linux",)"
            R"("app_version":"0.5.0"}})");
  // The only mapping equals the current id, so filtering leaves nothing and the known_ids key
  // disappears instead of being written as an empty list.
  device_file_write(file_, DeviceFile{device_x, {{user_a, device_x}}});
  EXPECT_EQ(info_json(),
            R"({"device":{"id":"aaaaaaaa-0000-4000-8000-000000000001","name":"work laptop",)"
            R"("platform":"linux","app_version":"0.5.0"}})");
}

TEST_F(DeviceTest, remember_user_writes_only_when_something_changes) {
  struct Case {
    std::string_view name;
    DeviceFile before;
    Uuid user;
    Uuid device;
    DeviceFile after;
  };
  // Remembering does two things: it points the user at the device and makes that device the
  // current id. The third and fourth cases each have one half in place already, so a check of only
  // the mapping or only the current id would wrongly skip the write.
  const Case cases[] = {
      {"new user",
       {device_x, {{user_a, device_x}}},
       user_b,
       device_y,
       {device_y, {{user_a, device_x}, {user_b, device_y}}}},
      {"new device for a known user",
       {device_x, {{user_a, device_x}, {user_b, device_y}}},
       user_a,
       device_z,
       {device_z, {{user_a, device_z}, {user_b, device_y}}}},
      {"mapping in place, other current id",
       {device_y, {{user_a, device_x}}},
       user_a,
       device_x,
       {device_x, {{user_a, device_x}}}},
      {"current id in place, user unmapped",
       {device_x, {}},
       user_a,
       device_x,
       {device_x, {{user_a, device_x}}}},
      {"empty file", DeviceFile{}, user_c, device_z, {device_z, {{user_c, device_z}}}},
  };
  for (const Case& c : cases) {
    device_file_write(file_, c.before);
    device_remember_user(file_, c.user, c.device);
    EXPECT_EQ(device_file_read(file_), c.after) << c.name;
  }

  // Already in place: the file is not touched, so its own spacing survives.
  const std::string spaced =
      "{ \"device_id\": \"aaaaaaaa-0000-4000-8000-000000000001\",\n  \"by_user\": {"
      "\"10000000-0000-4000-8000-00000000000a\": \"aaaaaaaa-0000-4000-8000-000000000001\"} }";
  put(spaced);
  device_remember_user(file_, user_a, device_x);
  EXPECT_EQ(content(), spaced);
}

TEST_F(DeviceTest, forget_user_removes_the_entry_and_clears_only_a_matching_current_id) {
  struct Case {
    std::string_view name;
    DeviceFile before;
    Uuid user;
    std::optional<Uuid> fallback;
    DeviceFile after;
  };
  // The id to give up is the user's own entry, or the fallback when there is no entry; the current
  // id is cleared only if it equals that one. In the third case the entry is y while both the
  // current id and the fallback are x: the entry decides, y differs from x, and x stays.
  const Case cases[] = {
      {"entry equals current id",
       {device_x, {{user_a, device_x}, {user_b, device_y}}},
       user_a,
       std::nullopt,
       {std::nullopt, {{user_b, device_y}}}},
      {"entry differs from current id",
       {device_x, {{user_a, device_y}, {user_b, device_x}}},
       user_a,
       std::nullopt,
       {device_x, {{user_b, device_x}}}},
      {"entry wins over the fallback",
       {device_x, {{user_a, device_y}}},
       user_a,
       device_x,
       {device_x, {}}},
      {"no entry, fallback equals current id",
       {device_x, {{user_b, device_y}}},
       user_a,
       device_x,
       {std::nullopt, {{user_b, device_y}}}},
      {"no entry, other fallback",
       {device_x, {{user_b, device_y}}},
       user_a,
       device_y,
       {device_x, {{user_b, device_y}}}},
      {"no entry, no fallback",
       {device_x, {{user_b, device_y}}},
       user_a,
       std::nullopt,
       {device_x, {{user_b, device_y}}}},
  };
  for (const Case& c : cases) {
    device_file_write(file_, c.before);
    device_forget_user(file_, c.user, c.fallback);
    EXPECT_EQ(device_file_read(file_), c.after) << c.name;
  }

  // Even with nothing to change the file is written again, in its own form.
  put("{ \"device_id\" : null }\n");
  device_forget_user(file_, user_a, std::nullopt);
  EXPECT_EQ(content(), R"({"device_id":null,"by_user":{}})");
}

TEST_F(DeviceTest, an_unreadable_file_is_replaced_by_one_holding_only_the_new_user) {
  // The key "not-a-user" makes the whole file read as empty, so the sound mapping of the first
  // user is gone too once the new record is saved over it.
  put(R"({"device_id":"aaaaaaaa-0000-4000-8000-000000000001","by_user":{)"
      R"("10000000-0000-4000-8000-00000000000a":"aaaaaaaa-0000-4000-8000-000000000001",)"
      R"("not-a-user":"bbbbbbbb-0000-4000-8000-000000000002"}})");
  device_remember_user(file_, user_c, device_z);
  EXPECT_EQ(device_file_read(file_), (DeviceFile{device_z, {{user_c, device_z}}}));
}

TEST_F(DeviceTest, a_failed_save_leaves_the_old_file_and_logs_a_warning) {
  // If the capture were not in place, the checks of the log text below would fail for a reason
  // that has nothing to do with saving.
  ASSERT_TRUE(LogCapture::get().installed());
  device_file_write(file_, DeviceFile{device_x, {{user_a, device_x}}});
  const std::optional<std::string> before = content();

  // A folder where the temporary file belongs cannot be opened for writing, whoever we run as.
  fs::create_directory(folder_ / "device.json.tmp");
  // The entry inside keeps the folder from being empty, so a plain remove cannot clear it out of
  // the way either.
  fs::create_directory(folder_ / "device.json.tmp" / "keep");
  device_remember_user(file_, user_b, device_y);
  // The old content survives because the temporary file fails to open before the real one is
  // touched.
  EXPECT_EQ(content(), before);
  std::string logged = LogCapture::get().take();
  EXPECT_NE(logged.find(" WARN zelto::core::device: could not save the device id error=\"could "
                        "not open "),
            std::string::npos)
      << logged;
  // The first line break must also be the last character, which means exactly one line. With an
  // empty log both sides would be npos, so it is the check above that proves something was
  // written.
  EXPECT_EQ(logged.find('\n'), logged.size() - 1) << "one line: " << logged;

  // A data folder that does not exist is not created.
  const fs::path missing = folder_ / "gone" / "device.json";
  // Forgetting writes even when nothing changes, so this call is sure to attempt a save. The
  // failure is logged and does not reach the caller as an exception.
  device_forget_user(missing, user_a, device_x);
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  // The earlier take emptied the capture, so this text can only come from the second failure.
  EXPECT_NE(LogCapture::get().take().find("could not save the device id"), std::string::npos);
}

TEST(DeviceName, host_name_rules) {
  const std::string hundred(100, 'h');
  // Trimming comes before the cut. The 68 characters have no space at either end, and cutting to
  // 64 leaves the 63 letters plus the space, which then stays.
  const std::string long_with_space = std::string(63, 'a') + " tail";
  struct Case {
    std::optional<std::string_view> host;
    std::string name;  // owned: some are built in place
  };
  // Control characters are deleted, not turned into spaces, so a tab inside a name joins its two
  // halves. White space is trimmed at the ends only, including the Unicode spaces. Invalid UTF-8
  // discards the whole name, and a missing name or one with nothing left becomes "Desktop". The
  // last case needs the sv suffix, because a plain literal would end at its zero byte.
  const Case cases[] = {
      {"laptop", "laptop"},
      {"  my\tlaptop  ", "mylaptop"},
      {"   ", "Desktop"},
      {"", "Desktop"},
      {std::nullopt, "Desktop"},
      {"\x01\x1f\x7f", "Desktop"},
      {"bad\xff utf8", "Desktop"},
      {"caf\xC3\xA9\xC2\x85\xC2\x9F", "caf\xC3\xA9"},  // U+0085 and U+009F are controls
      {"\xE3\x80\x80wide\xC2\xA0", "wide"},            // U+3000, U+00A0 trimmed
      {"in\xC2\xA0side", "in\xC2\xA0side"},            // kept inside
      {"\n\r\tx\x0b\x0c", "x"},
      {hundred, hundred.substr(0, 64)},
      {long_with_space, std::string(63, 'a') + " "},
      {"a\0b"sv, "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(device_name_from_host(c.host), c.name)
        << testing::PrintToString(c.host ? std::string(*c.host) : "<none>");
  }

  // 64 characters, not bytes.
  std::string accents;
  // Each of these characters takes two bytes: 70 make 140 bytes, and the 64 that are kept make
  // 128. A limit counted in bytes would keep only 32 of them.
  for (int i = 0; i < 70; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(device_name_from_host(accents), accents.substr(0, 128));
}

TEST(DeviceName, the_host_name_is_read_without_its_terminating_zero) {
  std::optional<std::string> host = device_host_name_read();
  ASSERT_TRUE(host.has_value());
  EXPECT_EQ(host->find('\0'), std::string::npos);
  // The buffer starts as zeros and the call is told one byte less than its size, so the result is
  // terminated even if a long name fills all the space offered.
  char expected[256] = {};
  ASSERT_EQ(::gethostname(expected, sizeof expected - 1), 0);
  EXPECT_EQ(*host, expected);
}

}  // namespace
}  // namespace zelto::core

#include "core/session/device.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/utf8_valid.hpp"
#include "core/base/error.hpp"
#include "core/base/log.hpp"
#include "core/base/whole_file.hpp"
#include "core/json/json_enum_text.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

constexpr std::string_view log_target = "zelto::core::device";

constexpr std::array<json::EnumText<DevicePlatform>, 5> device_platform_texts{{
    {"windows", DevicePlatform::windows},
    {"macos", DevicePlatform::macos},
    {"linux", DevicePlatform::linux},
    {"ios", DevicePlatform::ios},
    {"android", DevicePlatform::android},
}};

// user id -> device id. A user id given twice (in any of its text forms) fails, like a key
// given twice anywhere else.
json::Status read_by_user(json::Reader& reader, std::map<Uuid, Uuid>& by_user) {
  by_user.clear();
  return reader.object([&](std::string_view key) -> json::Status {
    std::optional<Uuid> user_id = Uuid::parse(key);
    if (!user_id) return fail(reader.error("not a UUID:", key));
    Uuid device_id;
    if (json::Status status = json::read_json(reader, device_id); !status) return status;
    if (!by_user.emplace(*user_id, device_id).second) {
      return fail(reader.error("key occurs more than once"));
    }
    return {};
  });
}

template <class R>  // DeviceFile, or const DeviceFile for writing
auto device_file_fields(R& f) {
  return json::fields(json::optional("device_id", f.device_id),
                      json::defaulted("by_user", f.by_user, read_by_user));
}

bool is_removed_control(char32_t c) { return c <= 0x1f || (c >= 0x7f && c <= 0x9f); }

// The Unicode White_Space property, less the controls, which are removed before trimming.
bool is_white_space(char32_t c) {
  return c == 0x20 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 ||
         c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

}  // namespace

json::Status read_json(json::Reader& reader, DevicePlatform& platform) {
  return json::read_enum<DevicePlatform>(reader, platform, device_platform_texts);
}

void write_json(json::Writer& writer, DevicePlatform platform) {
  writer.value(json::enum_text(device_platform_texts, platform));
}

json::Status read_json(json::Reader& reader, DeviceFile& file) {
  file = DeviceFile{};
  return json::read_record(reader, device_file_fields(file));
}

void write_json(json::Writer& writer, const DeviceFile& file) {
  json::write_fields(writer, device_file_fields(file));
}

DeviceFile device_file_read(const std::filesystem::path& file) {
  std::optional<std::string> text = read_whole_file(file);
  if (!text) return {};
  auto record = json::read_document<DeviceFile>(*text);
  if (!record) return {};
  return std::move(*record);
}

void device_file_write(const std::filesystem::path& file, const DeviceFile& record) {
  std::filesystem::path temporary = file;
  temporary.replace_extension(".json.tmp");

  Result<void, std::string> written = replace_whole_file(file, temporary, json::to_json(record));
  if (!written) {
    log::warn(log_target, "could not save the device id", {{"error", written.error()}});
  }
}

void device_remember_user(const std::filesystem::path& file, const Uuid& user_id,
                          const Uuid& device_id) {
  DeviceFile record = device_file_read(file);
  auto entry = record.by_user.find(user_id);
  if (record.device_id == device_id && entry != record.by_user.end() &&
      entry->second == device_id) {
    return;
  }
  record.device_id = device_id;
  record.by_user.insert_or_assign(user_id, device_id);
  device_file_write(file, record);
}

void device_forget_user(const std::filesystem::path& file, const Uuid& user_id,
                        const std::optional<Uuid>& fallback_device_id) {
  DeviceFile record = device_file_read(file);
  std::optional<Uuid> forgotten = fallback_device_id;
  if (auto entry = record.by_user.find(user_id); entry != record.by_user.end()) {
    forgotten = entry->second;
    record.by_user.erase(entry);
  }
  if (forgotten && forgotten == record.device_id) record.device_id.reset();
  device_file_write(file, record);
}

DeviceInfo device_info_build(const DeviceContext& context) {
  DeviceFile record = device_file_read(context.file);
  DeviceInfo info;
  info.id = record.device_id;
  for (const auto& [user_id, device_id] : record.by_user) {
    if (info.known_ids.size() == device_known_ids_max) break;
    if (device_id != record.device_id) info.known_ids.push_back(device_id);
  }
  info.name = context.name;
  info.platform = DevicePlatform::linux;
  info.app_version = context.app_version;
  return info;
}

void device_info_write(json::Writer& writer, const DeviceInfo& info) {
  writer.key("device");
  writer.begin_object();
  writer.field_if("id", info.id);
  if (!info.known_ids.empty()) writer.field("known_ids", info.known_ids);
  writer.field("name", info.name);
  writer.field("platform", info.platform);
  writer.field("app_version", info.app_version);
  writer.end_object();
}

std::string device_name_from_host(std::optional<std::string_view> host_name) {
  std::string_view text = host_name.value_or(std::string_view{});
  if (!base::is_valid_utf8(text)) text = {};

  // Kept characters as (offset, length) into text, controls left out.
  struct Char {
    std::size_t offset;
    std::size_t length;
    bool white;
  };
  std::vector<Char> chars;
  for (std::size_t pos = 0; pos < text.size();) {
    base::Utf8Sequence sequence = base::utf8_decode_at(text, pos);
    if (!is_removed_control(sequence.code_point)) {
      chars.push_back({pos, sequence.length, is_white_space(sequence.code_point)});
    }
    pos += sequence.length;
  }

  auto first = std::find_if(chars.begin(), chars.end(), [](const Char& c) { return !c.white; });
  auto last = std::find_if(chars.rbegin(), std::make_reverse_iterator(first), [](const Char& c) {
                return !c.white;
              }).base();
  if (first == last) return std::string(device_name_fallback);
  if (static_cast<std::size_t>(last - first) > device_name_max_chars) {
    last = first + static_cast<std::ptrdiff_t>(device_name_max_chars);
  }

  std::string name;
  for (auto c = first; c != last; ++c) name.append(text.substr(c->offset, c->length));
  return name;
}

std::optional<std::string> device_host_name_read() {
  // The larger of the system's limit and 255, plus one, zero-filled, so that a name the system
  // cut off without a terminating zero still ends within the buffer.
  constexpr std::size_t buffer_bytes = std::max<std::size_t>(HOST_NAME_MAX, 255) + 1;
  std::array<char, buffer_bytes> buffer{};
  if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return std::nullopt;
  return std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
}

}  // namespace zelto::core

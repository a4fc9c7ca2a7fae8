#pragma once
// This computer's device identity: the settings file "device.json" (the device id last given by
// the server and, per user who signed in here, that user's device id) and the description of the
// device that the sign-in and sign-up bodies carry. Everything runs synchronously on the caller's
// thread; each update reads the whole file and replaces it whole.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

// Built once at start and read-only afterwards.
struct DeviceContext {
  std::filesystem::path file;  // the data folder joined with "device.json"
  std::string name;            // see device_name_from_host
  std::string app_version;
};

struct DeviceFile {
  std::optional<Uuid> device_id;
  std::map<Uuid, Uuid> by_user;  // user id -> that user's device id, in user id order

  friend bool operator==(const DeviceFile&, const DeviceFile&) = default;
};

enum class DevicePlatform : std::uint8_t { windows, macos, linux, ios, android };

struct DeviceInfo {
  std::optional<Uuid> id;
  std::vector<Uuid> known_ids;  // other remembered device ids, at most device_known_ids_max
  std::string name;
  DevicePlatform platform = DevicePlatform::linux;
  std::string app_version;

  friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

inline constexpr std::size_t device_known_ids_max = 16;
inline constexpr std::size_t device_name_max_chars = 64;
inline constexpr std::string_view device_name_fallback = "Desktop";

json::Status read_json(json::Reader& reader, DevicePlatform& platform);
void write_json(json::Writer& writer, DevicePlatform platform);

// The file's own form: `device_id` (null when none), then `by_user` in user id order.
json::Status read_json(json::Reader& reader, DeviceFile& file);
void write_json(json::Writer& writer, const DeviceFile& file);

// Never fails: a missing, unreadable or malformed file reads as the empty record.
DeviceFile device_file_read(const std::filesystem::path& file);
// Replaces the file through its sibling "<name>.json.tmp" and a rename, so readers never see a
// partial file. The folder must exist. A failure is logged and otherwise ignored.
void device_file_write(const std::filesystem::path& file, const DeviceFile& record);

// After a successful sign-in: makes `device_id` the current id and the user's entry. Leaves the
// file untouched when both are already so.
void device_remember_user(const std::filesystem::path& file, const Uuid& user_id,
                          const Uuid& device_id);
// Removes the user's entry; the removed id (or, without an entry, the fallback) clears
// `device_id` when it is the current one. Always rewrites the file.
void device_forget_user(const std::filesystem::path& file, const Uuid& user_id,
                        const std::optional<Uuid>& fallback_device_id);

// Reads the file every time; never writes it.
DeviceInfo device_info_build(const DeviceContext& context);
// Writes the key "device" and the object into the object being written: `id` and `known_ids`
// only when there is something to send.
void device_info_write(json::Writer& writer, const DeviceInfo& info);

// The device name from the host name (none: it could not be read): control characters removed,
// Unicode white space trimmed at both ends, "Desktop" when nothing is left, then cut to its
// first 64 characters. A host name that is not valid UTF-8 counts as empty.
std::string device_name_from_host(std::optional<std::string_view> host_name);
// The operating system's host name, or none when it cannot be read.
std::optional<std::string> device_host_name_read();

}  // namespace zelto::core

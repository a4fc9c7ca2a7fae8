#pragma once
// Workspaces: a space as the asking user sees it, its members and its channels as the channel
// list shows them. Values with a documented set ("open"/"private", "owner"/"admin"/"member") are
// kept as free text, so a value that a later server adds passes through to the page.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/conversation.hpp"
#include "core/records/photo.hpp"
#include "core/records/user.hpp"

namespace zelto::core {

struct SpaceMember {
  User user;
  std::string role;
  std::optional<std::string> joined_at;  // RFC 3339 text, kept as received

  friend bool operator==(const SpaceMember&, const SpaceMember&) = default;
};

// Times are RFC 3339 text kept exactly as received.
struct Space {
  Uuid id;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> icon;  // shown when there is no photo
  std::string visibility;
  bool is_company = false;  // everyone belongs to it; nobody can leave it
  std::int32_t member_count = 0;
  std::string created_at;
  std::optional<std::string> archived_at;  // set: read only
  std::optional<std::string> my_role;      // none: the user is not a member
  std::int32_t channel_count = 0;
  std::optional<std::vector<SpaceMember>> managers;
  std::optional<Photo> photo;

  friend bool operator==(const Space&, const Space&) = default;
};

// One channel of a space as the channel list shows it.
struct ChannelCard {
  Uuid id;  // the channel's conversation id
  std::string title;
  std::int32_t member_count = 0;
  bool large = false;
  bool joined = false;
  std::optional<std::string> last_message_at;  // RFC 3339 text, kept as received
  ChannelInfo channel;
  std::optional<Photo> photo;

  friend bool operator==(const ChannelCard&, const ChannelCard&) = default;
};

// Every space the user belongs to.
struct SpaceList {
  std::vector<Space> items;

  friend bool operator==(const SpaceList&, const SpaceList&) = default;
};

json::Status read_json(json::Reader& reader, SpaceMember& member);
json::Status read_json(json::Reader& reader, Space& space);
json::Status read_json(json::Reader& reader, ChannelCard& card);
json::Status read_json(json::Reader& reader, SpaceList& list);

// All keys in declaration order, absent values (nested ones included) as null.
void write_json(json::Writer& writer, const SpaceMember& member);
void write_json(json::Writer& writer, const Space& space);
void write_json(json::Writer& writer, const ChannelCard& card);
void write_json(json::Writer& writer, const SpaceList& list);

}  // namespace zelto::core

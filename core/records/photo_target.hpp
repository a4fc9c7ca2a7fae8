#pragma once
// Whose picture a photo request changes: the signed-in user, a space or a chat. A closed set
// with ids, so nothing a person typed can end up in the request's path.

#include <cstdint>
#include <string>

#include "core/base/uuid.hpp"

namespace zelto::core {

struct PhotoTarget {
  enum class Kind : std::uint8_t { me, space, conversation };

  Kind kind = Kind::me;
  Uuid id;  // the space's or the chat's; unused for me

  static PhotoTarget me() { return {}; }
  static PhotoTarget space(const Uuid& id) { return {Kind::space, id}; }
  static PhotoTarget conversation(const Uuid& id) { return {Kind::conversation, id}; }

  friend bool operator==(const PhotoTarget&, const PhotoTarget&) = default;
};

// The photo's request path: "v1/me/photo", "v1/spaces/{id}/photo" or
// "v1/conversations/{id}/photo".
std::string photo_request_path(const PhotoTarget& target);

}  // namespace zelto::core

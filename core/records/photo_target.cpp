/*
 * Turns a photo target into its request path; the id plays no part for me.
 */
#include "core/records/photo_target.hpp"

#include <cstdlib>

namespace zelto::core {

std::string photo_request_path(const PhotoTarget& target) {
  switch (target.kind) {
    case PhotoTarget::Kind::me:
      return "v1/me/photo";
    case PhotoTarget::Kind::space:
      return "v1/spaces/" + target.id.to_string() + "/photo";
    case PhotoTarget::Kind::conversation:
      return "v1/conversations/" + target.id.to_string() + "/photo";
  }
  // Every kind returns above, so only a value cast from outside the enum gets here.
  std::abort();  // not a kind
}

}  // namespace zelto::core

#include "core/records/photo_target.hpp"

#include <cstdlib>

namespace zelto::core {

std::string photo_target_path(const PhotoTarget& target) {
  switch (target.kind) {
    case PhotoTarget::Kind::me:
      return "me";
    case PhotoTarget::Kind::space:
      return "spaces/" + target.id.to_string();
    case PhotoTarget::Kind::conversation:
      return "conversations/" + target.id.to_string();
  }
  std::abort();  // not a kind
}

}  // namespace zelto::core

#pragma once
// What the local-file scheme reads of a request: its method, the URI's path and two headers,
// copied out of the web view's request so the answer can be worked out on any thread.

#include <optional>
#include <string>

namespace zelto::desktop {

struct FileSchemeRequest {
  std::string method;
  std::string path;  // as in the URI, still percent-encoded
  std::optional<std::string> range;
  std::optional<std::string> origin;
};

}  // namespace zelto::desktop

// Until the staging keeps files, no token names one: every send answers "file.not_staged".
// The staging's own definitions take the place of these.

#include "desktop/commands/staged_files_take.hpp"

namespace zelto::desktop {

std::optional<chat::FileToSend> staging_take(Staging&, const core::Uuid&) { return std::nullopt; }

std::optional<std::vector<chat::FileToSend>> staging_take_all(Staging&,
                                                              const std::vector<core::Uuid>&) {
  return std::nullopt;
}

}  // namespace zelto::desktop

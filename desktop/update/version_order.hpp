#pragma once
// The order of release versions: Semantic Versioning 2.0.0 precedence, with build metadata as
// a last tie-break ordered by the pre-release rules (none ranks below any), so two releases
// that differ only in their build are never equal.

#include <optional>
#include <string_view>

namespace zelto::desktop {

// Whether version text `a` ranks strictly below `b`. White space around each text and every
// leading lower-case "v" are ignored. False when `b` is absent or either text is no strict
// semantic version (1.2, 1.2.3.4, 01.2.3, "").
bool updater_compare_versions(std::string_view a, std::optional<std::string_view> b);

}  // namespace zelto::desktop

#pragma once
// Whether a row's argument struct takes what the row says: the same keys in the same order,
// absent where the row allows it, and for each key the values of the row's type and no others
// (a UUID field for a UUID key refuses text that is no UUID; a choice field reads every choice
// and nothing else). The row is what the page's table is written from and what the shell's
// texts are checked against; the struct is what the handler receives.

#include <string>
#include <vector>

#include "desktop/commands/command_entry.hpp"

namespace zelto::desktop {

// One line for each difference found, naming the command and the key; empty when they agree.
std::vector<std::string> row_struct_mismatches(const CommandEntry& row);

}  // namespace zelto::desktop

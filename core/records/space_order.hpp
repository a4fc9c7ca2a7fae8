#pragma once
// The order in which the client keeps and shows spaces: the company space first, then by name
// without regard to case.

#include <vector>

#include "core/records/space.hpp"

namespace zelto::core {

// Stable: the company's spaces first, then by the names lower-cased with Unicode's full case
// mapping and compared as UTF-8 bytes; equal keys keep the server's order.
void spaces_sort(std::vector<Space>& spaces);

}  // namespace zelto::core

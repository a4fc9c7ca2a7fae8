#pragma once
// Where the bytes of a staged file are: a shared, immutable copy in memory (handed over by the
// page), or a local file left where it is and read only when used. Handing a source on shares
// the bytes; nothing copies them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <variant>
#include <vector>

namespace zelto::core {

using StagedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
using StagedSource = std::variant<StagedBytes, std::filesystem::path>;

}  // namespace zelto::core

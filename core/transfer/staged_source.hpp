#pragma once
// Where the bytes of a file to send are: a shared copy in memory, or a file on disk.

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace zelto::core {

struct StagedSource {
  struct Bytes {
    std::shared_ptr<const std::string> bytes;
  };
  struct Path {
    std::filesystem::path path;
  };
  std::variant<Bytes, Path> where;
};

}  // namespace zelto::core

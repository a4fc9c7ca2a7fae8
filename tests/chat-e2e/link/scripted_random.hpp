#pragma once
// A random source that hands out the bytes a test gives it, in order, and then fails as the
// system's source can: whatever is left goes into the draw that runs out, which then reports the
// failure, so a caller that used a partial draw would show it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "base/random.hpp"

namespace zelto::chat_e2e::test {

class ScriptedRandom final : public base::RandomSource {
 public:
  explicit ScriptedRandom(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  void fill(std::span<std::uint8_t> out) override {
    if (!fill_or_fail(out)) std::abort();
  }
  base::Result<void, std::string> fill_or_fail(std::span<std::uint8_t> out) override {
    const std::size_t take = std::min(out.size(), bytes_.size() - next_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(next_), take, out.begin());
    next_ += take;
    ++draws_;
    if (take < out.size()) return base::fail(std::string("the script ran out"));
    return {};
  }

  std::size_t draws() const { return draws_; }
  std::size_t left() const { return bytes_.size() - next_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t next_ = 0;
  std::size_t draws_ = 0;
};

}  // namespace zelto::chat_e2e::test

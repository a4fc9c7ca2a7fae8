/*
 * Reads the nested array of typed words by counting the elements of each inner array, since the
 * position alone decides whether an index or a word is expected.
 */
#include "desktop/commands/e2e/e2e_args.hpp"

#include <utility>

namespace zelto::desktop {

core::json::Status read_typed_words(core::json::Reader& r, std::vector<TypedWord>& out) {
  // Drops earlier content, so the result holds only this array's pairs.
  out.clear();
  return r.array([&]() -> core::json::Status {
    TypedWord typed;
    std::size_t given = 0;
    auto read = r.array([&]() -> core::json::Status {
      ++given;
      if (given == 1) return r.read(typed.index);
      if (given == 2) return core::json::read_json(r, typed.word);
      return core::fail(r.error("expected a pair [integer, string]"));
    });
    if (!read) return read;
    // Catches short pairs: [3] leaves given at 1 and [] leaves it at 0.
    if (given != 2) return core::fail(r.error("expected a pair [integer, string]"));
    out.push_back(std::move(typed));
    return {};
  });
}

}  // namespace zelto::desktop

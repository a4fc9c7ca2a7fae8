/*
 * Sorts spaces by lower-casing each name once, pairing it with its space, and moving the sorted
 * spaces back into the caller's vector.
 */
#include "core/records/space_order.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string>
#include <utility>

namespace zelto::core {
namespace {

std::string lower_case(const std::string& text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  // The root locale keeps the order the same under every system language; Turkish rules, for one,
  // lower "I" to a dotless letter.
  unicode.toLower(icu::Locale::getRoot());
  std::string lowered;
  unicode.toUTF8String(lowered);
  return lowered;
}

}  // namespace

void spaces_sort(std::vector<Space>& spaces) {
  std::vector<std::pair<std::string, Space>> keyed;
  keyed.reserve(spaces.size());
  for (Space& space : spaces) {
    // The key is taken before the move below, which may leave the name empty.
    std::string key = lower_case(space.name);
    keyed.emplace_back(std::move(key), std::move(space));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // The flag outranks the name: a company space "Zeta" precedes an ordinary "alpha".
    if (a.second.is_company != b.second.is_company) return a.second.is_company;
    // std::string compares as unsigned bytes, a prefix first.
    return a.first < b.first;
  });
  spaces.clear();
  for (auto& [key, space] : keyed) spaces.push_back(std::move(space));
}

}  // namespace zelto::core

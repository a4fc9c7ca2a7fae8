/*
 * Decides whether one version text ranks below another by parsing both strictly and comparing them
 * part by part. parse_version cuts off the build, then the pre-release, and reads three numbers
 * from what is left. updater_compare_versions goes through the parts from the numbers to the build
 * and stops at the first difference.
 */
#include "desktop/update/version_order.hpp"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "core/base/text_trim.hpp"

namespace zelto::desktop {
namespace {

// The identifiers are views into the text given to parse_version, so that text must outlive the
// Version.
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string_view> pre_release;
  std::vector<std::string_view> build;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Empty text is not a number, which also keeps read_number from calling front() on it.
bool all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return !text.empty();
}

// A number without leading zeros that fits 64 bits.
std::optional<std::uint64_t> read_number(std::string_view text) {
  // The largest 19-digit number, 9999999999999999999, is below 2^64, so the loop cannot overflow.
  // Numbers of 20 digits are refused even where they would fit.
  if (!all_digits(text) || (text.size() > 1 && text.front() == '0') || text.size() > 19) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (char c : text) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

// Dot-separated identifiers, none empty; numeric pre-release identifiers have no leading zero.
std::optional<std::vector<std::string_view>> read_identifiers(std::string_view text,
                                                              bool numeric_without_zeros) {
  std::vector<std::string_view> parts;
  while (true) {
    std::size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    // Catches doubled, leading and trailing dots: "rc." leaves an empty part after its dot.
    if (part.empty()) return std::nullopt;
    for (char c : part) {
      if (!is_identifier_char(c)) return std::nullopt;
    }
    if (numeric_without_zeros && all_digits(part) && part.size() > 1 && part.front() == '0') {
      return std::nullopt;
    }
    parts.push_back(part);
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

std::optional<Version> parse_version(std::string_view text) {
  text = core::trim_white_space(text);
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);

  Version version;
  // The build goes first because it may contain a dash: in "1.2.3+a-b" the dash search below would
  // otherwise take "b" for a pre-release.
  std::size_t plus = text.find('+');
  if (plus != std::string_view::npos) {
    auto build = read_identifiers(text.substr(plus + 1), false);
    if (!build) return std::nullopt;
    version.build = std::move(*build);
    text = text.substr(0, plus);
  }
  // Only the first dash separates; later ones belong to the identifier, so "1.2.3-rc-1" has the
  // pre-release "rc-1".
  std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    auto pre = read_identifiers(text.substr(dash + 1), true);
    if (!pre) return std::nullopt;
    version.pre_release = std::move(*pre);
    text = text.substr(0, dash);
  }
  std::uint64_t* numbers[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    auto number = read_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    *numbers[i] = *number;
    text = i < 2 ? text.substr(dot + 1) : std::string_view();
  }
  return version;
}

// Identifiers compared one by one: numbers numerically and below words, words in ASCII order,
// a shorter list below a longer one it begins.
std::strong_ordering compare_identifiers(const std::vector<std::string_view>& a,
                                         const std::vector<std::string_view>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    bool a_number = all_digits(a[i]);
    bool b_number = all_digits(b[i]);
    if (a_number && b_number) {
      // Compared as numbers of any length; build metadata may carry leading zeros, and equal
      // numbers written differently then fall to the text order below.
      std::string_view x = a[i].substr(std::min(a[i].find_first_not_of('0'), a[i].size()));
      // For an all-zero identifier the search gives npos, which min turns into the length, so "00"
      // becomes empty and ranks as the smallest number.
      std::string_view y = b[i].substr(std::min(b[i].find_first_not_of('0'), b[i].size()));
      // With leading zeros gone, more digits means a larger number: "10" is above "9", which text
      // order would reverse. At equal length text order is numeric order.
      if (auto order = x.size() <=> y.size(); order != 0) return order;
      if (auto order = x.compare(y) <=> 0; order != 0) return order;
    } else if (a_number != b_number) {
      return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    // Reached by two words, and by two numbers of equal value, where "01" comes before "1".
    if (auto order = a[i].compare(b[i]) <=> 0; order != 0) return order;
  }
  // All shared positions are equal here, so "rc" ranks below "rc.1".
  return a.size() <=> b.size();
}

// No pre-release ranks above any pre-release.
std::strong_ordering compare_pre_release(const std::vector<std::string_view>& a,
                                         const std::vector<std::string_view>& b) {
  if (a.empty() != b.empty()) {
    return a.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  return compare_identifiers(a, b);
}

}  // namespace

bool updater_compare_versions(std::string_view a, std::optional<std::string_view> b) {
  if (!b) return false;
  auto left = parse_version(a);
  auto right = parse_version(*b);
  // False therefore does not mean that `a` is at least as new as `b`; a caller that negates the
  // result also gets true for unreadable text.
  if (!left || !right) return false;
  auto order = std::tie(left->major, left->minor, left->patch) <=>
               std::tie(right->major, right->minor, right->patch);
  // Each later part counts only while the earlier ones tie, giving 1.0.0-rc.1 below 1.0.0 below
  // 1.0.0+5.
  if (order == 0) order = compare_pre_release(left->pre_release, right->pre_release);
  // Build metadata as identifiers alone: the empty list, a release without a build, comes first.
  if (order == 0) order = compare_identifiers(left->build, right->build);
  return order < 0;
}

}  // namespace zelto::desktop

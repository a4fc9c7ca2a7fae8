#include "desktop/update/version_order.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zelto::desktop {
namespace {

struct BelowCase {
  std::string a;
  std::optional<std::string> b;
  bool below;
};

TEST(UpdaterCompareVersions, orders_by_semantic_version_precedence) {
  const BelowCase cases[] = {
      {"0.5.0", std::nullopt, false},
      {"0.5.0", "0.5.0", false},
      {"0.5.0", "v0.5.0", false},
      {"0.5.0", "  0.5.0\t", false},
      {"0.5.0", "\u00a00.5.0\u2003", false},  // Unicode white space
      {"0.5.0", "vv0.5.1", true},
      {"0.5.0", "V0.5.1", false},  // only a lower-case v is dropped
      {"0.5.0", "0.5.1-beta.1", true},
      {"0.5.1", "0.5.1-beta.1", false},
      {"0.5.1-beta.1", "0.5.1", true},
      {"0.5.0", "0.6", false},
      {"0.5.0", "1.2.3.4", false},
      {"0.5.0", "01.2.3", false},
      {"0.5.0", "", false},
      {"0.5.0", "latest", false},
      {"0.5.0", "1.0.0-", false},
      {"0.5.0", "1.0.0-01", false},
      {"0.5.0", "1.0.0+", false},
      {"0.9.0", "0.10.0", true},
      {"0.5.0", "1.0.0", true},
      {"1.0.0", "0.5.0", false},
      {"0.5.0", "0.4.9", false},
      // Pre-release identifiers: numbers below words, numbers numerically, shorter first.
      {"1.0.0-alpha", "1.0.0-alpha.1", true},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta", true},
      {"1.0.0-alpha.beta", "1.0.0-beta", true},
      {"1.0.0-beta.2", "1.0.0-beta.11", true},
      {"1.0.0-beta.11", "1.0.0-rc.1", true},
      {"1.0.0-rc.1", "1.0.0", true},
      {"1.0.0-beta.11", "1.0.0-beta.2", false},
      // Build metadata is a last tie-break by the same rules, none ranking below any.
      {"1.0.0", "1.0.0+build.1", true},
      {"1.0.0+build.1", "1.0.0", false},
      {"1.0.0-rc.1", "1.0.0-rc.1+1", true},
      {"1.0.0+build.1", "1.0.0+build.2", true},
      {"1.0.0+2", "1.0.0+10", true},
      {"1.0.0+002", "1.0.0+10", true},  // build metadata may have leading zeros
      {"1.0.0+build", "1.0.0+build", false},
      {"1.0.0-rc.1+zzz", "1.0.0+aaa", true},
      {"18446744073709551615.0.0", "18446744073709551616.0.0", false},  // out of range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " < " + c.b.value_or("(none)"));
    EXPECT_EQ(updater_compare_versions(c.a, c.b), c.below);
  }
}

}  // namespace
}  // namespace zelto::desktop

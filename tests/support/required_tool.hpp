#pragma once
// A test that needs a program of the machine (installed by scripts/setup): outside CI it is
// skipped with the program's name when that is missing; under CI=true a missing program fails
// the test, so a half-done set-up never gives a green run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace zelto::testing_support {

inline bool running_in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

inline bool tool_installed(const std::string& name) {
  const std::string probe = "command -v '" + name + "' >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// The text a missing requirement is reported with.
inline std::string missing_text(std::string_view what) {
  return "needs " + std::string(what) + " (scripts/setup installs it)";
}

}  // namespace zelto::testing_support

// Ends the test when `what` is not there: a failure under CI=true, a skip saying why elsewhere.
#define ZELTO_REQUIRE(present, what)                                                       \
  do {                                                                                     \
    if (!(present)) {                                                                      \
      if (::zelto::testing_support::running_in_ci()) {                                     \
        GTEST_FAIL() << ::zelto::testing_support::missing_text(what) << ", under CI=true"; \
      }                                                                                    \
      GTEST_SKIP() << ::zelto::testing_support::missing_text(what);                        \
    }                                                                                      \
  } while (false)

// The same for each program named.
#define ZELTO_REQUIRE_TOOL(name)                                \
  ZELTO_REQUIRE(::zelto::testing_support::tool_installed(name), \
                std::string("the program ") + (name))

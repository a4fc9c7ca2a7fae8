/*
 * Checks how folders_from_env derives the configuration, data and cache folders from environment
 * variables. The variables come from a map, so the real environment plays no part.
 */
#include "desktop/base/folders.hpp"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace zelto::desktop {
namespace {

using Env = std::map<std::string, std::string>;

// The lookup keeps a reference, so the map must outlive it, and the pointers it returns point into
// that map. A missing name gives nullptr, while an empty value stays an empty string; the tests
// use both.
EnvLookup lookup(const Env& env) {
  return [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}

TEST(Folders, follow_the_xdg_rules_with_the_identifier_appended) {
  struct Case {
    const char* name;
    Env env;
    std::string config, data, cache;
  };
  // Each XDG variable replaces only its own base, and only with an absolute path: "rel/c" and ""
  // fall back to the folder under HOME. HOME itself is needed only for a base that is not given.
  const Case cases[] = {
      {"home only",
       {{"HOME", "/home/a"}},
       "/home/a/.config/duv.ed.oridera",
       "/home/a/.local/share/duv.ed.oridera",
       "/home/a/.cache/duv.ed.oridera"},
      {"xdg set",
       {{"HOME", "/home/a"},
        {"XDG_CONFIG_HOME", "/c"},
        {"XDG_DATA_HOME", "/d"},
        {"XDG_CACHE_HOME", "/k"}},
       "/c/duv.ed.oridera",
       "/d/duv.ed.oridera",
       "/k/duv.ed.oridera"},
      {"relative and empty xdg ignored",
       {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "rel/c"}, {"XDG_DATA_HOME", ""}},
       "/home/a/.config/duv.ed.oridera",
       "/home/a/.local/share/duv.ed.oridera",
       "/home/a/.cache/duv.ed.oridera"},
      {"no home needed when all xdg set",
       {{"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/k"}},
       "/c/duv.ed.oridera",
       "/d/duv.ed.oridera",
       "/k/duv.ed.oridera"},
  };
  for (const auto& c : cases) {
    auto folders = folders_from_env(lookup(c.env));
    ASSERT_TRUE(folders) << c.name;
    EXPECT_EQ(folders->config, c.config) << c.name;
    EXPECT_EQ(folders->data, c.data) << c.name;
    EXPECT_EQ(folders->cache, c.cache) << c.name;
  }
}

TEST(Folders, fail_without_a_usable_home) {
  // In the last case XDG_CONFIG_HOME is usable, but data and cache still need HOME. The whole
  // lookup fails instead of returning some of the folders.
  const Env cases[] = {{},
                       {{"HOME", ""}},
                       {{"HOME", "relative"}},
                       {{"HOME", "relative"}, {"XDG_CONFIG_HOME", "/c"}}};
  for (const auto& env : cases) EXPECT_FALSE(folders_from_env(lookup(env)));
}

}  // namespace
}  // namespace zelto::desktop

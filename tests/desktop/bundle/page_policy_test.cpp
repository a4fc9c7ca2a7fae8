// How a page's sources join the configured policy.

#include "desktop/bundle/page_policy.hpp"

#include <gtest/gtest.h>

namespace zelto::desktop {
namespace {

// Runs page_policy over a table of configured directives and page sources, and compares the whole
// header text, so order and spacing count as much as content. Configured directives keep their
// place and their own sources come first; 'self' follows if it is not yet there as a whole word,
// then the page's sources. A script-src is present in each result, while style-src changes only
// when the page brings style sources.
TEST(PagePolicy, script_src_gets_self_once_then_the_page_sources) {
  struct Case {
    const char* name;
    std::vector<CspDirective> configured;
    PageSources sources;
    std::string header;
  };
  // Directives that have to be created go to the end, script-src before style-src: with nothing
  // configured and one style hash, the header is "script-src 'self'; style-src 'self' 'sha256-s'".
  const Case cases[] = {
      {"script-src created when missing",
       {{"default-src", "'self'"}},
       {{"'sha256-a'"}, {}},
       "default-src 'self'; script-src 'self' 'sha256-a'"},
      {"no sources at all still allows self",
       {{"object-src", "'none'"}},
       {},
       "object-src 'none'; script-src 'self'"},
      {"self already present is not repeated",
       {{"script-src", "'self' blob:"}},
       {{"'nonce-1'"}, {}},
       "script-src 'self' blob: 'nonce-1'"},
      {"self added after configured sources",
       {{"script-src", "blob:"}},
       {{"'nonce-1'"}, {}},
       "script-src blob: 'self' 'nonce-1'"},
      {"a source merely containing self is not self",
       {{"script-src", "'self'x"}},
       {},
       "script-src 'self'x 'self'"},
      {"style-src untouched without style sources",
       {{"style-src", "'none'"}},
       {},
       "style-src 'none'; script-src 'self'"},
      {"style-src extended with style sources",
       {{"style-src", "'self'"}},
       {{}, {"'nonce-9'", "'sha256-s'"}},
       "style-src 'self' 'nonce-9' 'sha256-s'; script-src 'self'"},
      {"style-src created when needed",
       {},
       {{}, {"'sha256-s'"}},
       "script-src 'self'; style-src 'self' 'sha256-s'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_policy(c.configured, c.sources), c.header) << c.name;
  }
}

}  // namespace
}  // namespace zelto::desktop

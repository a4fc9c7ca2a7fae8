#pragma once
// The page browser host's command line: what one browser session shows and how.
//
//   zelto_page_browser_host --page DIR --script FILE [--color-scheme light|dark]
//                           [--languages LANG[,LANG...]] [--paint accelerated|program]

#include <optional>
#include <string>
#include <vector>

namespace zelto::desktop::test {

struct HostOptions {
  std::string page_dir;     // a page build (ui/dist)
  std::string script_file;  // run in every page at document start, in place of the bridge
  bool dark = false;        // GTK's dark preference, which the page sees as prefers-color-scheme
  std::vector<std::string> languages;  // preferred languages, first the most wanted
  // The program's paint settings, which leave out acceleration on a machine without a GPU: for
  // measuring frames as the program draws them. WebKitWebDriver's screenshots need acceleration.
  bool program_paint = false;
};

// Nothing, with `error` set, for an unknown or incomplete option or a missing --page/--script.
std::optional<HostOptions> parse_host_options(const std::vector<std::string>& arguments,
                                              std::string& error);

}  // namespace zelto::desktop::test

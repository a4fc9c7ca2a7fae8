/*
 * Takes the arguments as name and value pairs from left to right, fills a HostOptions and stops at
 * the first pair it can't accept.
 */
#include "tests/desktop/page_browser/host_options.hpp"

#include <sstream>

namespace zelto::desktop::test {

std::optional<HostOptions> parse_host_options(const std::vector<std::string>& arguments,
                                              std::string& error) {
  HostOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    // Every option takes a value, so a name in last place is an error; past this check the ++i
    // below stays in range.
    if (i + 1 == arguments.size()) {
      error = "unknown option or missing value: " + name;
      return std::nullopt;
    }
    const std::string& value = arguments[++i];
    if (name == "--page") {
      options.page_dir = value;
    } else if (name == "--script") {
      options.script_file = value;
    } else if (name == "--color-scheme" && (value == "light" || value == "dark")) {
      options.dark = value == "dark";
    } else if (name == "--paint" && (value == "accelerated" || value == "program")) {
      options.program_paint = value == "program";
    } else if (name == "--languages") {
      // en,,de adds en and de. A second --languages adds to the list, while the other options keep
      // their last value.
      std::istringstream list(value);
      for (std::string language; std::getline(list, language, ',');) {
        if (!language.empty()) options.languages.push_back(language);
      }
    } else {
      error = "unknown option or value: " + name + " " + value;
      return std::nullopt;
    }
  }
  if (options.page_dir.empty() || options.script_file.empty()) {
    error = "give --page DIR and --script FILE";
    return std::nullopt;
  }
  return options;
}

}  // namespace zelto::desktop::test

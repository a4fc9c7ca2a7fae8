#pragma once
// The full-text expression of a local search, built from the already normalised search key.
// Every term is quoted, so nothing the person types is ever read as query syntax: words become
// prefix terms, "quoted text" a phrase, a leading "-" a term to leave out.

#include <optional>
#include <string>
#include <string_view>

namespace zelto::chat {

// None when no term to look for remains (only punctuation, or only left-out terms). For
// example `report -budget "q3 plan"` gives `("report"* "q3 plan") NOT "budget"*`.
std::optional<std::string> search_match_expression(std::string_view key);

}  // namespace zelto::chat

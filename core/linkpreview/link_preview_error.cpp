/*
 * Gives each kind of failure two wordings, a readable one and one with the kind's name, by
 * visiting the variant with one lambda per alternative. A new kind does not compile until both
 * visits can take it.
 */
#include "core/linkpreview/link_preview_error.hpp"

#include "base/overloaded.hpp"

namespace zelto::linkpreview {

using base::Overloaded;

std::string LinkPreviewError::text() const {
  // The lambdas with literals name std::string as their result because std::visit needs the same
  // return type from each alternative.
  return std::visit(base::Overloaded{
                        [](const Blocked&) -> std::string { return "address not allowed"; },
                        [](const NotHtml&) -> std::string { return "not a web page"; },
                        [](const Empty&) -> std::string { return "nothing to show"; },
                        [](const Timeout&) -> std::string { return "timed out"; },
                        [](const Http& http) { return "http: " + http.message; },
                    },
                    kind_);
}

std::string LinkPreviewError::debug_text() const {
  return std::visit(base::Overloaded{
                        [](const Blocked&) -> std::string { return "Blocked"; },
                        [](const NotHtml&) -> std::string { return "NotHtml"; },
                        [](const Empty&) -> std::string { return "Empty"; },
                        [](const Timeout&) -> std::string { return "Timeout"; },
                        [](const Http& http) { return "Http(" + http.message + ")"; },
                    },
                    kind_);
}

}  // namespace zelto::linkpreview

#pragma once
// The content type of a served file: from its content signature when it has a known one, else
// from the extension of the requested path. Text formats (SVG included) are never sniffed, so
// an SVG is always "image/svg+xml" and a page is recognised by its doctype.

#include <string_view>

namespace zelto::desktop {

// "text/html" for an unknown extension or none: unknown paths are answered with the entry page.
std::string_view content_type_for(std::string_view request_path, std::string_view body);

}  // namespace zelto::desktop

#pragma once
// A test program's page in place of the bundle: one static HTML text served on the page's own
// scheme, marked secure as the bundle's scheme is, so the bridge answers it.

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

#include "desktop/bundle/page_origin.hpp"

namespace zelto::desktop::testing_support {

// For `AppOptions::register_page_scheme`; `html` is static text that outlives the run.
inline std::function<void(WebKitWebContext*)> serve_test_page(const char* html) {
  return [html](WebKitWebContext* context) {
    auto serve = [](WebKitURISchemeRequest* request, gpointer page) {
      const char* text = static_cast<const char*>(page);
      GBytes* bytes = g_bytes_new_static(text, std::char_traits<char>::length(text));
      GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
      webkit_uri_scheme_request_finish(request, stream,
                                       static_cast<gint64>(g_bytes_get_size(bytes)), "text/html");
      g_object_unref(stream);
      g_bytes_unref(bytes);
    };
    const std::string scheme(page_scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<char*>(html),
                                           nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(context), scheme.c_str());
  };
}

}  // namespace zelto::desktop::testing_support

/*
 * Connects WebKit's custom-scheme requests to an AssetServer. Each request is served in one
 * synchronous call, and the result is repacked as a WebKit response whose stream reads the body
 * without a copy. The server travels as the callback's user data, so it must stay at one address
 * until the context deletes it.
 */
#include "desktop/bundle/asset_scheme.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "desktop/base/gobject_ptr.hpp"
#include "desktop/bundle/page_origin.hpp"

namespace zelto::desktop {
namespace {

void answer(WebKitURISchemeRequest* request, gpointer data) {
  auto* server = static_cast<AssetServer*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A null path is served like an empty one, which the server resolves to the entry page.
  AssetResponse answer = server->serve(path ? path : "");

  // The stream reads the body in place; the bytes object frees it when WebKit is done.
  auto body = std::make_unique<std::string>(std::move(answer.body));
  // Taken now because `body` is null after the release below, while the response still needs the
  // length.
  const auto size = static_cast<gint64>(body->size());
  gbytes_ptr bytes(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer owned) { delete static_cast<std::string*>(owned); },
      body.get()));
  // The bytes object now owns the string; without this release both would delete it.
  body.release();
  gobject_ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  // The stream holds its own reference to the bytes, so the body outlives this one. The same goes
  // for the stream once the response holds it.
  bytes.reset();

  gobject_ptr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  stream.reset();
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, std::unique_ptr<AssetServer> server) {
  const std::string scheme{page_scheme};
  // Secure, so the page is a secure context (media capture, crypto.randomUUID).
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), scheme.c_str());
  // release() gives up the pointer here, and the destroy callback deletes the server when the
  // context drops the registration.
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), answer, server.release(),
      [](gpointer owned) { delete static_cast<AssetServer*>(owned); });
}

void register_asset_scheme(WebKitWebContext* context) {
  register_asset_scheme(context, std::make_unique<AssetServer>(make_asset_server()));
}

}  // namespace zelto::desktop

#pragma once
// Registers the page's scheme on a web context: secure (so the page gets a secure context for
// media capture and crypto), answered by an AssetServer on the main thread.

#include <memory>

#include "desktop/bundle/asset_server.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace zelto::desktop {

// The context owns the server from then on.
void register_asset_scheme(WebKitWebContext* context, std::unique_ptr<AssetServer> server);
// With the program's own server (make_asset_server()).
void register_asset_scheme(WebKitWebContext* context);

}  // namespace zelto::desktop

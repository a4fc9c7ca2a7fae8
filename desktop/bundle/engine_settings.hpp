#pragma once
// The web engine set up for a page that is one local application: the cache model of a single
// document, and no back-forward page cache, which a page that never navigates away has no use
// for.

typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitWebContext WebKitWebContext;

namespace zelto::desktop {

void apply_lean_context_settings(WebKitWebContext* context);
void apply_lean_view_settings(WebKitSettings* settings);

}  // namespace zelto::desktop

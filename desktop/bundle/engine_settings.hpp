#pragma once
// The web engine set up for a page that is one local application: the cache model of a single
// document, no back-forward page cache, which a page that never navigates away has no use for,
// and, on a machine without a GPU, painting on the CPU instead of through a software GL driver.

#include <filesystem>

typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitWebContext WebKitWebContext;

namespace zelto::desktop {

void apply_lean_context_settings(WebKitWebContext* context);
void apply_lean_view_settings(WebKitSettings* settings);

// True when `dri` holds a render node (renderD*), the device a GPU's GL driver draws through.
bool has_render_node(const std::filesystem::path& dri = "/dev/dri");

// Without a render node the engine's compositor runs on a software GL driver, which holds some
// 150 MiB in the web process and paints no faster than the CPU painter: acceleration is turned
// off there. With one, the engine's own policy stands.
void apply_paint_settings(WebKitSettings* settings, bool render_node);

// The same choice told to the engine before it starts, so that without a render node it does not
// set up a software GL display in the program's own process either, which every start waited
// some 150 ms for. A value already in the environment stays. Changes the environment: call it
// before any thread starts.
void choose_paint_mode_at_start(bool render_node);

}  // namespace zelto::desktop

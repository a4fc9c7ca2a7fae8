#pragma once
// Files dragged from the desktop onto a web view: the view's GTK 3 drag signals for drags that
// carry a URI list become these four calls (positions in logical pixels, as GTK gives them),
// and the view's own handling of such drags is skipped. Other drags stay the page's.

#include <filesystem>
#include <functional>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

namespace zelto::desktop {

struct FileDragSink {
  std::function<void(std::vector<std::filesystem::path> paths, double x, double y)> enter;
  std::function<void(double x, double y)> move;
  std::function<void()> leave;
  std::function<void(std::vector<std::filesystem::path> paths, double x, double y)> drop;
};

// Main thread; the sink lives as long as the view.
void install_view_file_drag(WebKitWebView* view, FileDragSink sink);

}  // namespace zelto::desktop

#pragma once
// The page's alert and confirm as native message boxes: an alert shows its text with OK, a
// confirm shows OK and Cancel and yields true only for OK. The page waits for the answer, as
// these calls do in a browser; prompts and the leave-page question keep the engine's own box.

typedef struct _WebKitWebView WebKitWebView;

namespace zelto::desktop {

// Main thread; lasts as long as `view`. The box belongs to the view's window.
void install_page_dialogs(WebKitWebView* view);

}  // namespace zelto::desktop

#pragma once
// The restart into an installed update, after the exit work has run: the single-instance name
// is given up so the new process becomes the one instance, and the program is started again (the
// AppImage when it runs from one, with this launch's arguments, never through a shell). The
// caller then ends this process with status 0, also when the start failed (that is logged).

#include <string>
#include <vector>

typedef struct _GApplication GApplication;

namespace zelto::desktop {

// `arguments` as this process was launched, the program first.
void restart_program(GApplication* application, const std::vector<std::string>& arguments);

}  // namespace zelto::desktop

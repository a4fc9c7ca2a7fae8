#pragma once
// libjpeg reports a fatal error by calling error_exit, which by default ends the process: ours
// jumps back to the setjmp of the call that started the work, and warnings are not printed.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace zelto::linkpreview {

struct LibjpegErrors {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is a pointer to this
  std::jmp_buf jump;
};

// Installs the handlers into `errors` and returns the manager for cinfo.err.
jpeg_error_mgr* libjpeg_errors_install(LibjpegErrors& errors);

}  // namespace zelto::linkpreview

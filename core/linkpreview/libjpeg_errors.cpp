/*
 * Starts from libjpeg's standard error manager and overrides two handlers, so that the caller's
 * setjmp returns 1 on a fatal error and messages are dropped.
 */
#include "core/linkpreview/libjpeg_errors.hpp"

namespace zelto::linkpreview {
namespace {

[[noreturn]] void jump_out(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<LibjpegErrors*>(cinfo->err)->jump, 1);
}

void keep_quiet(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* libjpeg_errors_install(LibjpegErrors& errors) {
  jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
  manager->error_exit = jump_out;
  manager->output_message = keep_quiet;
  return manager;
}

}  // namespace zelto::linkpreview

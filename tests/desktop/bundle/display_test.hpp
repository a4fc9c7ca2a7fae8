#pragma once
// A test suite that needs a display: one private Xvfb for the suite, started only when no
// display is given, and GTK initialised on it (`gtk_ready` false when neither worked).

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include "support/private_x_server.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zelto::desktop::test {

class DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY") == nullptr) {
      x_server = std::make_unique<testing_support::PrivateXServer>("1280x1024x24");
      // The suite's tests then skip (fail under CI=true) for want of a display; this says why.
      if (!x_server->started()) {
        std::fprintf(stderr, "%s\n", x_server->failure().c_str());
        return;
      }
    }
    gtk_ready = gtk_init_check(nullptr, nullptr);
  }
  static void TearDownTestSuite() { x_server.reset(); }

  static inline std::unique_ptr<testing_support::PrivateXServer> x_server;
  static inline bool gtk_ready = false;
};

}  // namespace zelto::desktop::test

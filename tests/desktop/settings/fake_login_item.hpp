#pragma once
// A login item that records what was asked of it and fails on request.

#include <string>

#include "desktop/settings/login_item.hpp"

namespace zelto::desktop::testing {

struct FakeLoginItem final : LoginItem {
  bool enabled = false;
  bool fail_enable = false;
  bool fail_disable = false;
  bool fail_query = false;
  int enables = 0;
  int disables = 0;

  LoginResult enable() override {
    ++enables;
    if (fail_enable) return core::fail(std::string("enable refused"));
    enabled = true;
    return {};
  }
  LoginResult disable() override {
    ++disables;
    if (fail_disable) return core::fail(std::string("disable refused"));
    enabled = false;
    return {};
  }
  core::Result<bool, std::string> is_enabled() const override {
    if (fail_query) return core::fail(std::string("query refused"));
    return enabled;
  }
};

}  // namespace zelto::desktop::testing

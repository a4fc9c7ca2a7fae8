/*
 * Stands in for a real call window by keeping its state in public fields that a test sets and
 * reads directly. Operations routed through step compare their name with the one scripted failure
 * and append to ops when they pass, so a refused operation leaves no line there. Emitted events go
 * to their own list, and the monitor and minimised queries are not recorded.
 */
#pragma once
// A call-window shell that writes down every operation asked of it, in order, and answers with
// the monitors and failures a test sets.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/call/call_window_shell.hpp"

namespace zelto::desktop::testing {

class FakeCallWindowShell final : public CallWindowShell {
 public:
  bool exists() override { return window; }
  // Both refusals return before anything is stored, so a failed create leaves window, created and
  // ops as they were. A second create is refused until destroy, or the test, clears window.
  ShellResult create(const CallWindowAttributes& a) override {
    if (fails("create")) return failure("create");
    if (window) return failure("create: label taken");
    created = a;
    window = true;
    ops.push_back("create " + std::to_string(a.width) + "x" + std::to_string(a.height));
    return {};
  }
  ShellResult emit(std::string_view event, std::string payload) override {
    if (fails("emit")) return failure("emit");
    events.emplace_back(std::string(event), std::move(payload));
    return {};
  }
  // Both directions share the failure name "on top", so scripting it refuses switching off as
  // well, although the two records differ.
  ShellResult set_always_on_top(bool on) override {
    return step(on ? "on top" : "not on top", "on top");
  }
  ShellResult set_inner_size(int width, int height) override {
    return step("size " + std::to_string(width) + "x" + std::to_string(height), "size");
  }
  core::Result<std::optional<MonitorArea>, std::string> current_monitor() override {
    if (fails("monitor")) return core::fail(std::string("monitor failed"));
    return current;
  }
  core::Result<std::optional<MonitorArea>, std::string> primary_monitor() override {
    return primary;
  }
  ShellResult set_position(int x, int y) override {
    return step("at " + std::to_string(x) + "," + std::to_string(y), "position");
  }
  ShellResult centre() override { return step("centre", "centre"); }
  ShellResult show() override { return step("show", "show"); }
  ShellResult set_focus() override { return step("focus", "focus"); }
  // It cannot be made to fail, and it keeps created, ops and events, so a test can still inspect
  // them afterwards.
  ShellResult destroy() override {
    window = false;
    ops.push_back("destroy");
    return {};
  }
  core::Result<bool, std::string> is_minimised() override {
    if (fails("is_minimised")) return core::fail(std::string("is_minimised failed"));
    return minimised;
  }
  ShellResult unminimise() override {
    minimised = false;
    return step("unminimise", "unminimise");
  }
  bool exists_from_any_thread() const override { return window; }

  bool window = false;
  bool minimised = false;
  std::optional<MonitorArea> current = MonitorArea{0, 0, 1920, 1080, 1};
  std::optional<MonitorArea> primary;
  // Compared as a whole word and not used up: "size" refuses each set_inner_size, whatever its
  // numbers, until the test changes the field.
  std::string failing;  // the operation that fails
  std::optional<CallWindowAttributes> created;
  std::vector<std::string> ops;
  std::vector<std::pair<std::string, std::string>> events;  // name, payload

 private:
  bool fails(std::string_view op) const { return failing == op; }
  static ShellResult failure(std::string_view op) {
    return core::fail(std::string(op) + " failed");
  }
  ShellResult step(std::string record, std::string_view op) {
    if (fails(op)) return failure(op);
    ops.push_back(std::move(record));
    return {};
  }
};

}  // namespace zelto::desktop::testing

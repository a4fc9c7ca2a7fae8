// The program with a test page that asks two confirms and an alert, for the native boxes under
// Xvfb, after trying the web notifications. Each answer is logged as "checkpoint step=...
// answer=..." for the driver script.

#include <string>

#include "core/base/log.hpp"
#include "desktop/app/app.hpp"
#include "tests/support/test_page.hpp"

namespace {

using namespace zelto::desktop;

// The raw string ends only at `)html"`, so the quotes and brackets in the page need no escaping.
// One async function awaits every checkpoint before its next step, which fixes the order in the
// log: notifications, ready, first-confirm, second-confirm, alerted.
constexpr const char* test_page = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>dialogs test</title></head>
<body><h1>Zelto dialogs test page</h1>
<script>
const z = window.__zelto;
const checkpoint = (step, extra) => z.invoke("test_checkpoint", Object.assign({ step }, extra || {}));
(async () => {
  await z.invoke("window_ready");
  // Web notifications: the native plugin refuses them, so they read as denied and one made is
  // dropped without an error.
  const before = Notification.permission;
  const asked = await Notification.requestPermission();
  let made = "made";
  try { new Notification("Hello"); } catch (error) { made = "threw"; }
  await checkpoint("notifications", { answer: [before, asked, made, Notification.permission].join("/") });
  await checkpoint("ready");
  // The page waits at each call until the box is answered.
  const first = confirm("Leave the group <b>Design</b>?");
  await checkpoint("first-confirm", { answer: String(first) });
  const second = confirm("Delete the chat?");
  await checkpoint("second-confirm", { answer: String(second) });
  alert("Saved.");
  await checkpoint("alerted");
})();
</script></body></html>)html";

}  // namespace

int main(int argc, char** argv) {
  AppOptions options;
  options.register_page_scheme = testing_support::serve_test_page(test_page);
  // Returns false for a name it does not handle, and true once it has replied.
  options.extra_commands = [](Invocation& invocation, Reply& reply) {
    if (invocation.name != "test_checkpoint") return false;
    // The steps `ready` and `alerted` send no answer, so the default gives an empty one. The page
    // wraps each confirm result in `String()` because `value` with a string default throws on a
    // JSON boolean.
    zelto::core::log::info("dialogs_test", "checkpoint",
                           {{"step", invocation.args.value("step", std::string())},
                            {"answer", invocation.args.value("answer", std::string())}});
    // The page awaits this reply, so its next box opens only after the step is logged.
    reply.ok(nullptr);
    return true;
  };
  desk_run(argc, argv, std::move(options));
}

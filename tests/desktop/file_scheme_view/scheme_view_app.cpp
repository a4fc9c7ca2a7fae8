// The real program with a test page that signs alice in and then reads her files through the
// local-file scheme: a voice note by the page's fetch() (from the server, never the cache), the
// voice note once more from a frame of another origin, and a cached video read by range requests
// and played in a <video>. Each outcome is logged through the "test_checkpoint" command.
// "test_cache_files" puts the file named by ZELTO_TEST_CACHED_VIDEO into alice's file cache.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/base/log.hpp"
#include "core/base/uuid.hpp"
#include "core/store/account_paths.hpp"
#include "desktop/app/app.hpp"
#include "desktop/base/folders.hpp"
#include "desktop/bundle/page_origin.hpp"
#include "tests/desktop/file_scheme_view/view_ids.hpp"

namespace {

using namespace zelto::desktop;
namespace fs = std::filesystem;

// Builds the page from a template with marks for the login and ids. The values come from the
// constants the fake server also uses, so both sides name the same account and files. They land
// unescaped inside JavaScript string literals, so a quote or backslash in one would break the
// script.
std::string test_page() {
  std::string page = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>local files</title></head><body>
<script>
const z = window.__zelto;
const checkpoint = (step, payload) =>
  z.invoke("test_checkpoint", { step, payload: JSON.stringify(payload) });
const url = (kind, id) => z.convertFileSrc(kind + "/" + id, "qz-file");
// A sandboxed frame of the page's own address, whose origin is opaque, asks for the voice note
// and tells what came of it.
const from_another_origin = (address) => new Promise((resolve) => {
  addEventListener("message", (event) => resolve(event.data), { once: true });
  const frame = document.createElement("iframe");
  frame.sandbox = "allow-scripts";
  frame.src = "/frame.html#" + encodeURIComponent(address);
  document.body.append(frame);
});
// The web view's media player loads only http(s), blob and file URLs, so the video is read by
// range requests of 2,000 bytes and played from the bytes read.
const play_by_ranges = async (address) => {
  // Content-Range is not exposed to scripts: a short piece, or 416 past the end, is the last.
  const parts = [];
  for (let start = 0; ; start += 2000) {
    const answer = await fetch(address, { headers: { Range: "bytes=" + start + "-" + (start + 1999) } });
    if (answer.status === 416 && start > 0) break;
    if (answer.status !== 206) throw new Error("video answered " + answer.status);
    const piece = await answer.arrayBuffer();
    parts.push(piece);
    if (piece.byteLength < 2000) break;
  }
  const video = document.createElement("video");
  video.muted = true;
  const ended = new Promise((resolve, reject) => {
    video.addEventListener("ended", () => resolve(video));
    video.addEventListener("error", () => reject(new Error("video error " + video.error?.code)));
  });
  video.src = URL.createObjectURL(new Blob(parts, { type: "video/mp4" }));
  document.body.append(video);
  await video.play();
  return ended;
};
(async () => {
  try {
    await z.invoke("window_ready");
    await z.invoke("auth_sign_in", { login: "@LOGIN@", password: "@PASSWORD@" });
    await z.invoke("test_cache_files");
    const voice = await fetch(url("a", "@VOICE@"));
    await checkpoint("voice", { status: voice.status, type: voice.headers.get("content-type"),
                                text: await voice.text() });
    await checkpoint("foreign", await from_another_origin(url("a", "@VOICE@")));
    const video = await play_by_ranges(url("v", "@VIDEO@"));
    await checkpoint("played", { width: video.videoWidth, height: video.videoHeight,
                                 duration: Math.round(video.duration * 10) / 10 });
  } catch (error) {
    await checkpoint("failed", String(error));
  }
})();
</script></body></html>)html";
  // Replaces the first occurrence only. If the mark is not in the page, find() gives npos and
  // replace() throws std::out_of_range, so a misspelt mark stops the program at start.
  const auto fill = [&page](std::string_view mark, std::string_view value) {
    page.replace(page.find(mark), mark.size(), value);
  };
  fill("@LOGIN@", scheme_view::login);
  fill("@PASSWORD@", scheme_view::password);
  fill("@VOICE@", scheme_view::voice_id);
  // The page names the voice note twice, once for its own fetch and once for the frame's, and each
  // call fills one mark.
  fill("@VOICE@", scheme_view::voice_id);
  fill("@VIDEO@", scheme_view::video_id);
  return page;
}

// The file's address arrives percent-encoded in the URL fragment, and slice(1) drops the "#". The
// frame posts "read" with the status if the fetch resolves and "refused" if it rejects, and the
// parent logs that text as the "foreign" checkpoint.
constexpr std::string_view frame_page = R"html(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
fetch(decodeURIComponent(location.hash.slice(1))).then(
  (answer) => parent.postMessage("read " + answer.status, "*"),
  () => parent.postMessage("refused", "*"));
</script></body></html>)html";

// Every path other than /frame.html, a null one included, gets the test page, which comes in as
// the user data given at registration.
void serve_test_page(WebKitURISchemeRequest* request, gpointer page) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  static const std::string frame(frame_page);  // read by the stream after this returns
  const auto* text = path != nullptr && std::string_view(path) == "/frame.html"
                         ? &frame
                         : static_cast<const std::string*>(page);
  // GLib neither copies nor frees static bytes, so the string must outlive the stream. Both
  // candidates are static for that reason.
  GBytes* bytes = g_bytes_new_static(text->data(), text->size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(text->size()), "text/html");
  // The request holds its own reference to the stream, and the stream one to the bytes; these
  // calls drop only the local ones.
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Into the cache folder the program's core uses ("files" under the program's cache folder).
void cache_file(const char* variable, std::string_view attachment) {
  const char* source = std::getenv(variable);
  auto folders = desktop_folders();
  // A missing variable or folder ends the whole program, so the test fails here with a message and
  // not later with a puzzling video status.
  if (source == nullptr || !folders) {
    std::fprintf(stderr, "no %s or no folders\n", variable);
    std::exit(1);
  }
  // Both ids are dereferenced unchecked, which holds as long as the shared constants are
  // well-formed UUIDs.
  const fs::path target = zelto::core::cache_file_path(
      folders->cache / "files", *zelto::core::Uuid::parse(scheme_view::account_id),
      *zelto::core::Uuid::parse(attachment));
  // copy_file does not create folders, so the path has to exist first.
  fs::create_directories(target.parent_path());
  // Replaces the mode of the two folders above the file with owner-only access, whatever the umask
  // gave them when they were created.
  fs::permissions(target.parent_path(), fs::perms::owner_all);
  fs::permissions(target.parent_path().parent_path(), fs::perms::owner_all);
  // Without the overwrite option a second run over the same cache folder would throw, as the
  // target already exists.
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
  // Static because the scheme handler keeps a bare pointer to it and reads it whenever the page is
  // requested.
  static const std::string page = test_page();
  AppOptions options;
  options.register_page_scheme = [](WebKitWebContext* context) {
    std::string scheme(page_scheme);
    // User data is an untyped mutable pointer, hence the const_cast; the handler casts it back to
    // const and never writes. No destroy function is given, as the string is not on the heap for
    // WebKit to free.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_test_page,
                                           const_cast<std::string*>(&page), nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(context), scheme.c_str());
  };
  // Returns true once it has replied to a command, and false, without replying, for a name it does
  // not know.
  options.extra_commands = [](Invocation& invocation, Reply& reply) {
    // Once signed in: at start the program clears the cache folders of accounts not signed in.
    if (invocation.name == "test_cache_files") {
      // The copy finishes before the reply, and the page awaits that reply, so the file is in
      // place when the video's first range is requested.
      cache_file("ZELTO_TEST_CACHED_VIDEO", scheme_view::video_id);
      reply.ok(nullptr);
      return true;
    }
    if (invocation.name != "test_checkpoint") return false;
    // The payload is JSON the page has already turned into text, and it is logged as one string. A
    // missing field is logged as empty text.
    zelto::core::log::info("scheme_view_test", "checkpoint",
                           {{"step", invocation.args.value("step", std::string())},
                            {"payload", invocation.args.value("payload", std::string())}});
    reply.ok(nullptr);
    return true;
  };
  desk_run(argc, argv, std::move(options));
}

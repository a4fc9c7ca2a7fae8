/*
 * Holds the JavaScript that gives a page its side of the bridge. Command calls, raw-byte bodies
 * and shell operations all go through one `post`, which sends JSON text to the message handler and
 * turns the answer's envelope into a resolved value or a thrown error. Events come the other way:
 * native code calls `__zelto_deliver`, which walks a copy of the listener map, so a handler may
 * add or remove listeners during a delivery; one removed by then is skipped, one added waits for
 * the next event. The script returns early when `__zelto` already exists or the handler is not
 * registered.
 */
#include "desktop/bridge/bridge_script.hpp"

namespace zelto::desktop {
namespace {

// Every native answer resolves with the JSON text of {ok, value} or {ok: false, error}; the error
// value is rejected unchanged so the page can tell a CommandError record from a shell text.
constexpr std::string_view script = R"js((() => {
  "use strict";
  if (window.__zelto || !window.webkit || !window.webkit.messageHandlers ||
      !window.webkit.messageHandlers.zelto) return;
  const channel = window.webkit.messageHandlers.zelto;

  const orNull = (value) => (value === undefined ? null : value);
  const post = async (message) => {
    const answer = await channel.postMessage(JSON.stringify(message));
    const envelope = typeof answer === "string" ? JSON.parse(answer) : null;
    if (envelope && envelope.ok === true) return orNull(envelope.value);
    throw envelope ? envelope.error : "the shell gave no answer";
  };
  const shell = (operation, args) => post({ kind: "shell", operation, args: args || {} });

  const toBase64 = (bytes) => {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  };
  const headerObject = (headers) => {
    const out = {};
    if (!headers) return out;
    const entries = typeof Headers !== "undefined" && headers instanceof Headers
        ? Array.from(headers.entries()) : Object.entries(headers);
    for (const [name, value] of entries) out[String(name).toLowerCase()] = String(value);
    return out;
  };

  const invoke = (name, args, options) => {
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
      const bytes = args instanceof ArrayBuffer ? new Uint8Array(args)
          : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
      return post({ kind: "invoke", name, bytes: toBase64(bytes),
                    headers: headerObject(options && options.headers) });
    }
    return post({ kind: "invoke", name, args: args === undefined || args === null ? {} : args });
  };

  // Every event reaches every listener of this page, so listening needs no word with the shell:
  // a round trip here would wait behind the page's first paint, and so would all that waits for
  // the listener, such as the chat list's snapshot.
  const listeners = new Map();
  let nextListener = 1;
  const listen = async (event, handler) => {
    const id = nextListener++;
    listeners.set(id, { event: String(event), handler });
    return () => {
      listeners.delete(id);
    };
  };
  const deliver = (envelope) => {
    for (const [id, listener] of Array.from(listeners)) {
      if (listener.event !== envelope.event || !listeners.has(id)) continue;
      try {
        listener.handler({ event: envelope.event, id, payload: envelope.payload });
      } catch (error) {
        console.error(error);
      }
    }
  };

  // The page's standard web notifications go to the native notification plugin, which refuses
  // every request of a page: the permission reads as its last answer ("denied" until one comes,
  // and on a refusal), and a notification made is handed on and dropped when refused. Nothing is
  // asked until the page uses them.
  let notificationPermission = "denied";
  class PageNotification extends EventTarget {
    constructor(title, options) {
      super();
      this.title = String(title);
      this.body = options && options.body !== undefined ? String(options.body) : "";
      shell("notification:notify", { title: this.title, body: this.body }).catch(() => {});
    }
    static get permission() { return notificationPermission; }
    static requestPermission(callback) {
      return shell("notification:request_permission")
          .then((answer) => (answer === "granted" ? "granted" : "denied"), () => "denied")
          .then((answer) => {
            notificationPermission = answer;
            if (typeof callback === "function") callback(answer);
            return answer;
          });
    }
    close() {}
  }
  Object.defineProperty(window, "Notification",
                        { value: PageNotification, writable: false, configurable: false });

  const convertFileSrc = (path, protocol = "qz-file") =>
      protocol + "://localhost/" + encodeURIComponent(path);

  const currentWindow = Object.freeze({
    show: () => shell("window:show"),
    setFocus: () => shell("window:set_focus"),
    startDragging: () => shell("window:start_dragging"),
    close: () => shell("window:close"),
    minimize: () => shell("window:minimize"),
    toggleMaximize: () => shell("window:toggle_maximize"),
    internalToggleMaximize: () => shell("window:internal_toggle_maximize"),
    isMaximized: () => shell("window:is_maximized"),
    setTitle: (title) => shell("window:set_title", { title }),
    setFullscreen: (fullscreen) => shell("window:set_fullscreen", { fullscreen }),
    setBackgroundColor: (color) => shell("window:set_background_color", { color }),
    setBadgeCount: (count) => shell("window:set_badge_count", { count: orNull(count) }),
  });
  const webview = Object.freeze({
    setBackgroundColor: (color) => shell("webview:set_webview_background_color", { color }),
    setZoom: (factor) => shell("webview:set_webview_zoom", { factor }),
  });
  const app = Object.freeze({
    getVersion: () => shell("app:version"),
    getName: () => shell("app:name"),
    getShellVersion: () => shell("app:shell_version"),
    getIdentifier: () => shell("app:identifier"),
    getBundleType: () => shell("app:bundle_type"),
    supportsMultipleWindows: () => shell("app:supports_multiple_windows"),
  });
  const windowState = Object.freeze({
    filename: () => shell("window-state:filename"),
    restoreState: (label) => shell("window-state:restore_state", { label }),
    saveWindowState: () => shell("window-state:save_window_state"),
  });

  Object.defineProperty(window, "__zelto_deliver", { value: deliver });
  Object.defineProperty(window, "__zelto", {
    value: Object.freeze({
      invoke,
      listen,
      emit: (event, payload) => shell("event:emit", { event, payload: orNull(payload) }),
      emitTo: (target, event, payload) =>
          shell("event:emit_to", { target, event, payload: orNull(payload) }),
      convertFileSrc,
      window: currentWindow,
      webview,
      app,
      windowState,
    }),
  });
})();
)js";

}  // namespace

// The view covers a string literal, so it stays valid for the whole run and ends in a NUL;
// `BridgeHub::attach` relies on both when it passes `data()` to WebKit as a C string. Two names in
// the text are tied to C++ code and must change together with it: the handler `zelto` is
// `bridge_handler_name`, and `__zelto_deliver` is what `event_delivery_script` calls. Raw bodies
// are turned to text in slices of 0x8000 bytes because one `apply` call can take only so many
// arguments: 70000 bytes go as 32768, 32768 and 4464, joined before `btoa`.
std::string_view bridge_script() { return script; }

}  // namespace zelto::desktop

// The stand-in for the program's injected script interface, run in the page before its own
// scripts. A scenario (plain data) scripts the answers: for each command a list of
// {ok: value} or {error: record}, the last one repeating; unscripted commands answer null.
// An entry with `held: true` waits until the case calls window.__fake.release(name), so the page
// can be seen while the command runs.
// `after` names events sent once a command has answered; `localFiles` serves local files. Calls are kept in window.__fake.calls.
// `streamedFiles` answers the page's own requests for local files as the program's scheme does:
// path → {type, base64, statuses}, the listed statuses answered first, one a request, then the
// bytes by range (206, or 416 past the end).
// `localBytes` serves local files the page reads as bytes ({base64, type} or a bare {status}).

export function installFakeShell(scenario) {
  const listeners = new Map();
  const calls = [];
  const counts = {};
  let envelope = 1;
  const emit = (event, payload) => {
    for (const handler of [...(listeners.get(event) ?? [])]) handler({ event, id: envelope++, payload });
  };
  const done = () => Promise.resolve(null);
  const held = new Map();
  const release = (name) => {
    const waiting = held.get(name) ?? [];
    held.delete(name);
    waiting.forEach((settle) => settle());
    return waiting.length;
  };
  const emitted = [];
  window.__fake = { calls, emit, release, emitted, background: null, zoom: null, fileRequests: [] };
  const streamed = scenario.streamedFiles ?? {};
  const schemeUrl = (path, protocol) => `${protocol}://localhost/${encodeURIComponent(path)}`;
  const pageFetch = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const url = typeof input === "string" ? input : input.url;
    const path = Object.keys(streamed).find((known) => url === schemeUrl(known, "qz-file"));
    if (path === undefined) return pageFetch(input, init);
    const file = streamed[path];
    const range = new Headers(init?.headers).get("Range");
    window.__fake.fileRequests.push({ path, range });
    const status = file.statuses?.shift();
    if (status !== undefined) return Promise.resolve(new Response(null, { status }));
    const bytes = Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0));
    const asked = /^bytes=(\d+)-(\d+)$/.exec(range ?? "");
    if (!asked) return Promise.resolve(new Response(bytes, { status: 200, headers: { "Content-Type": file.type } }));
    const start = Number(asked[1]);
    if (start >= bytes.length) return Promise.resolve(new Response(null, { status: 416 }));
    const piece = bytes.slice(start, Math.min(Number(asked[2]), bytes.length - 1) + 1);
    return Promise.resolve(new Response(piece, { status: 206, headers: { "Content-Type": file.type } }));
  };
  // Each file gets a blob URL (which pictures and videos may load under the page's policy); the
  // page's fetch of it is answered here, as the program's scheme answers it, with the status given.
  // Written inside, since the shell reaches the page as this one function's text.
  function serveLocalBytes(files) {
    const urls = new Map();
    const answers = new Map();
    for (const [path, file] of Object.entries(files)) {
      const bytes = file.base64 ? Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0)) : new Uint8Array();
      const url = URL.createObjectURL(new Blob([bytes], { type: file.type ?? "application/octet-stream" }));
      urls.set(path, url);
      answers.set(url, { bytes, status: file.status ?? 200, type: file.type ?? "application/octet-stream" });
    }
    if (answers.size === 0) return urls;
    const pageFetch = window.fetch.bind(window);
    window.fetch = (input, init) => {
      const answer = answers.get(typeof input === "string" ? input : input instanceof URL ? input.href : input.url);
      if (!answer) return pageFetch(input, init);
      const body = answer.status === 200 ? answer.bytes : null;
      return Promise.resolve(new Response(body, { status: answer.status, headers: { "Content-Type": answer.type } }));
    };
    return urls;
  }
  const servedBytes = serveLocalBytes(scenario.localBytes ?? {});

  Object.defineProperty(window, "__zelto", {
    value: Object.freeze({
      invoke(name, args) {
        calls.push({ name, args: args ?? null });
        const list = scenario.answers?.[name];
        const index = counts[name] ?? 0;
        counts[name] = index + 1;
        const entry = Array.isArray(list) && list.length > 0 ? list[Math.min(index, list.length - 1)] : null;
        const after = scenario.after?.[name];
        if (after && index === 0) setTimeout(() => after.forEach((e) => emit(e.event, e.payload)), 0);
        if (!entry) return Promise.resolve(null);
        const answer = () => ("error" in entry ? Promise.reject(entry.error) : Promise.resolve(entry.ok));
        if (!entry.held) return answer();
        return new Promise((resolve) => held.set(name, [...(held.get(name) ?? []), resolve])).then(answer);
      },
      listen(event, handler) {
        const set = listeners.get(event) ?? new Set();
        listeners.set(event, set);
        set.add(handler);
        return Promise.resolve(() => set.delete(handler));
      },
      emit: done,
      // What the page sent to another window: {target, event, payload}.
      emitTo(target, event, payload) {
        emitted.push({ target, event, payload: payload ?? null });
        return done();
      },
      // A scenario may serve local files (as data URLs) by their scheme path, such as "a/<id>".
      convertFileSrc: (path, protocol = "qz-file") =>
        scenario.localFiles?.[path] ?? servedBytes.get(path) ?? schemeUrl(path, protocol),
      window: Object.freeze({
        show: done,
        setFocus: done,
        setTitle: done,
        setFullscreen: done,
        setBadgeCount: done,
        setBackgroundColor(colour) {
          window.__fake.background = colour;
          return done();
        },
      }),
      webview: Object.freeze({
        setBackgroundColor: done,
        setZoom(factor) {
          window.__fake.zoom = factor;
          return done();
        },
      }),
    }),
  });
}

// Catches every policy violation the page causes, before any of its scripts runs.
export function watchPolicy() {
  window.__violations = [];
  document.addEventListener("securitypolicyviolation", (event) => {
    window.__violations.push(
      `${event.violatedDirective}: ${event.blockedURI || "inline"} (${event.sourceFile}:${event.lineNumber})`,
    );
  });
}

// Records the page's console errors, uncaught errors and rejections, and files that failed to
// load, before any of its scripts runs; the same in every engine.
export function watchErrors() {
  const problems = [];
  window.__problems = problems;
  const text = (value) => {
    if (value instanceof Error) return value.message;
    if (typeof value === "string") return value;
    try {
      return JSON.stringify(value);
    } catch {
      return String(value);
    }
  };
  const original = console.error;
  console.error = function (...args) {
    problems.push(`console: ${args.map(text).join(" ")}`);
    return original.apply(this, args);
  };
  // The engine's report that some size changes reach their observers in the next frame rather
  // than this one. No script failed, and once it is timing: it came once in a busy CI run, never
  // on a quiet machine. Observers that keep resizing each other report it every frame, and are
  // counted from the second report on.
  const resizesLeftForNextFrame = "ResizeObserver loop completed with undelivered notifications.";
  let resizesLeft = 0;
  window.addEventListener(
    "error",
    (event) => {
      if (event.message === resizesLeftForNextFrame && !event.error && (resizesLeft += 1) === 1) return;
      const target = event.target;
      if (target instanceof Element) problems.push(`load failed: ${target.src || target.href || target.localName}`);
      else problems.push(`page error: ${event.error ? text(event.error) : event.message}`);
    },
    true,
  );
  window.addEventListener("unhandledrejection", (event) => problems.push(`page error: ${text(event.reason)}`));
}

// The workers the page starts, by address; a worker that fails to load or throws is a problem
// of the page.
export function watchWorkers() {
  const started = [];
  window.__workers = started;
  const Original = window.Worker;
  window.Worker = class extends Original {
    constructor(url, options) {
      super(url, options);
      started.push(String(url));
      this.addEventListener("error", (event) =>
        (window.__problems ?? []).push(`worker failed: ${url} ${event.message ?? ""}`.trim()),
      );
    }
  };
}

// Every notice the page shows, kept in order after it has gone: a notice of success goes again
// in under two seconds, which a busy machine can take between two looks through the driver.
// Where each stood is kept too (by its text, as laid out when it came), for the same reason.
export function watchNotices() {
  const shown = [];
  const boxes = {};
  window.__notices = shown;
  window.__noticeBoxes = boxes;
  const read = () => {
    const notice = document.querySelector(".notices .notice");
    const text = notice?.querySelector(".notice-text")?.textContent;
    if (!text || text === shown.at(-1)) return;
    shown.push(text);
    const { x, y, width, height } = notice.getBoundingClientRect();
    boxes[text] = { x, y, width, height };
  };
  new MutationObserver((records) => {
    if (records.some((r) => (r.target instanceof Element ? r.target : r.target.parentElement)?.closest(".notices")))
      read();
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

// The page's first text and the document's language as it was drawn: observers run after the
// render's changes and before the frame that paints them, so a start that drew another
// language's words or a text's key first, even for one frame, is caught here.
export function watchFirstText() {
  new MutationObserver((records, observer) => {
    const text = document.getElementById("root")?.textContent ?? "";
    if (text.trim() === "") return;
    const { lang, dir } = document.documentElement;
    // The faces asked for by then, before the text is first laid out.
    const asked = [...document.fonts].filter((face) => face.status !== "unloaded");
    const faces = asked.map((face) => `${face.family.replaceAll('"', "")} ${face.weight}`).sort();
    window.__firstText = { text, lang, dir, faces };
    observer.disconnect();
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

export function storeSettings(settings) {
  for (const [key, value] of Object.entries(settings)) localStorage.setItem(key, value);
}

// A media room for the call window, in place of the media client: it logs what the engine asks
// ("connect URL", "key IDENTITY #INDEX current", "mic on"), fails the connect when the options
// say so, and lets a case play the room's events through window.__fakeRoom.fire(event); a track
// named in an event as "camera" or "screen" is a painted canvas's stream track.
export function installFakeMediaRoom(options) {
  const log = [];
  const rooms = [];
  const canvasTrack = () => {
    const canvas = document.createElement("canvas");
    canvas.width = 160;
    canvas.height = 90;
    const paint = canvas.getContext("2d");
    paint.fillStyle = "#3a7";
    paint.fillRect(0, 0, 160, 90);
    return canvas.captureStream(5).getVideoTracks()[0];
  };
  window.__fakeRoom = {
    log,
    fire(event) {
      const withTrack = event.track === "canvas" ? { ...event, track: canvasTrack() } : event;
      for (const room of rooms) room.listeners.forEach((listener) => listener(withTrack));
    },
    remotes: [],
  };
  window.__zeltoMediaRoom = async (settings) => {
    log.push(`room ${settings.group ? "group" : "one-to-one"}`);
    const listeners = new Set();
    const room = { listeners };
    rooms.push(room);
    let camera = false;
    return {
      async setKey(identity, _key, index, current) {
        log.push(`key ${identity} #${index}${current ? " current" : ""}`);
      },
      async enableEncryption() {
        log.push("encrypt");
      },
      async connect(url) {
        log.push(`connect ${url}`);
        if (options.failConnect) throw new Error("could not reach the media service");
      },
      remoteIdentities: () => [...window.__fakeRoom.remotes],
      async setMic(on) {
        log.push(`mic ${on ? "on" : "off"}`);
      },
      async setCamera(on) {
        log.push(`camera ${on ? "on" : "off"}`);
        camera = on;
      },
      async restartCamera(id) {
        log.push(`restart camera ${id ?? "any"}`);
      },
      cameraPublished: () => camera,
      async switchActiveDevice(kind, id) {
        log.push(`switch ${kind} ${id}`);
      },
      activeDevice: () => null,
      listDevices: async (kind) => (kind === "audioinput" ? [{ deviceId: "default", label: "" }] : []),
      async startScreen() {
        log.push("screen on");
      },
      async stopScreen() {
        log.push("screen off");
      },
      setQuality() {},
      async disconnect() {
        log.push("disconnect");
        listeners.forEach((listener) => listener({ kind: "disconnected", reason: null }));
      },
      on(listener) {
        listeners.add(listener);
        return () => listeners.delete(listener);
      },
    };
  };
}

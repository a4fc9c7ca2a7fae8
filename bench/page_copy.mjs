// Reads a page shown in WebKitGTK through the engine's remote inspector (the process started with
// WEBKIT_INSPECTOR_HTTP_SERVER=ADDRESS), for the memory benchmark:
//   size: prints the page's viewport, WIDTHxHEIGHT;
//   copy DIR: once the document's element count holds still for a second, writes DIR/index.html,
//     a static copy of the document as it stands: its scripts dropped, every stylesheet the
//     document has taken inlined into one, and the files they and its images name (fonts,
//     pictures) fetched by the page itself and written beside it. Prints the element counts of
//     the page and of the copy; a file the page could not fetch is named on standard error and
//     keeps its address.
// Usage: node --experimental-websocket bench/page_copy.mjs ADDRESS [--url PREFIX] size|copy DIR
//   (--url picks the first page whose address starts with PREFIX; else the first page listed)
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const args = process.argv.slice(2);
const address = args.shift();
let prefix = "";
if (args[0] === "--url") {
  args.shift();
  prefix = args.shift();
}
const [mode, folder] = args;
if (!address || !(mode === "size" || (mode === "copy" && folder))) {
  console.error("usage: page_copy.mjs ADDRESS [--url PREFIX] size|copy DIR");
  process.exit(2);
}

// The inspector's front page lists each inspectable page's address beside its socket's path.
async function pageSocket() {
  const list = await (await fetch(`http://${address}/`)).text();
  const rows = [...list.matchAll(/class="targeturl">([^<]*)<.*?'\/socket\/(\d+)\/(\d+)\/WebPage'/g)];
  const row = rows.find((r) => r[1].startsWith(prefix));
  if (!row) throw new Error(`no page${prefix ? ` at ${prefix}` : ""} among ${rows.length} listed`);
  return `ws://${address}/socket/${row[2]}/${row[3]}/WebPage`;
}

// Evaluates the expression, which yields a promise, in the page, and resolves with its value.
function evaluate(socket, expression) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(socket);
    let target;
    let next = 0;
    const send = (method, params) => {
      next += 1;
      const message = JSON.stringify({ id: next, method, params });
      ws.send(
        JSON.stringify({ id: next, method: "Target.sendMessageToTarget", params: { targetId: target, message } }),
      );
    };
    ws.onerror = () => reject(new Error(`the inspector's socket ${socket} failed`));
    ws.onmessage = (event) => {
      const message = JSON.parse(event.data);
      if (message.method === "Target.targetCreated" && target === undefined) {
        target = message.params.targetInfo.targetId;
        send("Runtime.evaluate", { expression, returnByValue: false });
      } else if (message.method === "Target.dispatchMessageFromTarget") {
        const reply = JSON.parse(message.params.message);
        const result = reply.result;
        if (reply.error || result.wasThrown) {
          reject(new Error(JSON.stringify(reply.error ?? result.result)));
        } else if (reply.id === 1) {
          send("Runtime.awaitPromise", { promiseObjectId: result.result.objectId, returnByValue: true });
        } else {
          ws.close();
          resolve(result.result.value);
        }
      }
    };
  });
}

// Runs in the page.
async function staticCopy() {
  const elements = () => document.getElementsByTagName("*").length;
  const pause = (ms) => new Promise((done) => setTimeout(done, ms));
  for (let last = -1; last !== elements(); await pause(1000)) last = elements();
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));

  const names = new Map();
  const files = {};
  const missed = [];
  const base64 = (bytes) => {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const local = async (url, base) => {
    if (!url || url.startsWith("data:")) return url;
    let absolute;
    try {
      absolute = new URL(url, base).href;
    } catch (error) {
      missed.push(`${url} against ${base}: ${error.message}`);
      return url;
    }
    if (!names.has(absolute)) {
      const ending = new URL(absolute).pathname.match(/\.[A-Za-z0-9]+$/)?.[0] ?? "";
      const name = `file-${names.size}${ending}`;
      names.set(absolute, name);
      try {
        const response = await fetch(absolute);
        if (!response.ok) throw new Error(`status ${response.status}`);
        files[name] = base64(new Uint8Array(await response.arrayBuffer()));
      } catch (error) {
        missed.push(`${absolute}: ${error.message}`);
        names.set(absolute, absolute);
      }
    }
    return names.get(absolute);
  };
  // The serialized rules keep a URL's CSS escapes ("\/assets\/a\.svg").
  const unescape = (text) =>
    text.replace(/\\(?:([0-9A-Fa-f]{1,6})\s?|(.))/gs, (_, hex, char) =>
      hex ? String.fromCodePoint(parseInt(hex, 16)) : char,
    );
  const rewrite = async (text, base) => {
    let out = "";
    let at = 0;
    for (const match of text.matchAll(/url\(\s*(["']?)([^"')]*)\1\s*\)/g)) {
      out += `${text.slice(at, match.index)}url("${await local(unescape(match[2]), base)}")`;
      at = match.index + match[0].length;
    }
    return out + text.slice(at);
  };

  let css = "";
  for (const sheet of [...document.styleSheets, ...(document.adoptedStyleSheets ?? [])]) {
    if (sheet.disabled) continue;
    const rules = [...sheet.cssRules].map((rule) => rule.cssText).join("\n");
    const media = sheet.media?.mediaText;
    const text = await rewrite(rules, sheet.href ?? document.baseURI);
    css += media && media !== "all" ? `@media ${media} {\n${text}\n}\n` : `${text}\n`;
  }
  const root = document.documentElement.cloneNode(true);
  root.querySelectorAll("script, style, link, meta[http-equiv]").forEach((element) => element.remove());
  for (const image of root.querySelectorAll("img[src]")) {
    image.setAttribute("src", await local(image.getAttribute("src"), document.baseURI));
    image.removeAttribute("srcset");
  }
  for (const styled of root.querySelectorAll("[style*='url(']")) {
    styled.setAttribute("style", await rewrite(styled.getAttribute("style"), document.baseURI));
  }
  const style = document.createElement("style");
  style.textContent = css;
  (root.querySelector("head") ?? root).append(style);
  const doctype = document.doctype ? `<!DOCTYPE ${document.doctype.name}>\n` : "";
  return {
    html: doctype + root.outerHTML,
    files,
    missed,
    page: elements(),
    copy: root.getElementsByTagName("*").length,
  };
}

const socket = await pageSocket();
if (mode === "size") {
  console.log(await evaluate(socket, "Promise.resolve(`${innerWidth}x${innerHeight}`)"));
} else {
  const copy = await evaluate(socket, `(${staticCopy.toString()})()`);
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "index.html"), copy.html);
  for (const [name, bytes] of Object.entries(copy.files))
    writeFileSync(join(folder, name), Buffer.from(bytes, "base64"));
  for (const missed of copy.missed) console.error(`not copied: ${missed}`);
  console.log(
    `${copy.page} elements in the page, ${copy.copy} in the copy, ` +
      `${Object.keys(copy.files).length} files beside it`,
  );
}

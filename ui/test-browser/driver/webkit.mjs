// WebKitGTK, the engine the program ships, through WebKitWebDriver and the page browser host
// (tests/desktop/page_browser): one host process a session, on the display in DISPLAY or, when
// there is none, on an Xvfb of the run's own. The host serves the page build itself through the
// program's asset server and runs the init script at document start.

import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Capabilities } from "selenium-webdriver";
import { WebDriver } from "selenium-webdriver/lib/webdriver.js";
import { onPath, startDriverService } from "./service.mjs";

// The program's page address (desktop/bundle/page_origin.hpp).
const pageAddress = "qz://localhost/index.html";
// The name the host gives itself to WebKitWebDriver.
const hostName = "zelto-page-host";

// An Xvfb of our own; its display number arrives on file descriptor 3.
async function startXvfb() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const display = await new Promise((resolve, reject) => {
    xvfb.once("error", reject);
    xvfb.once("exit", (code) => reject(new Error(`Xvfb ended with status ${code}`)));
    xvfb.stdio[3].once("data", (data) => resolve(`:${String(data).trim()}`));
  });
  return { display, stop: () => xvfb.kill() };
}

export async function launchWebKit({ dist, host, scriptTimeout, programPaint }) {
  if (!host || !existsSync(host)) {
    throw new Error(`no page browser host at ${host}; build zelto_page_browser_host or give --host`);
  }
  const driver = onPath("WebKitWebDriver");
  if (!driver) throw new Error("WebKitWebDriver is not installed (Debian's webkit2gtk-driver)");
  const xvfb = process.env.DISPLAY ? null : await startXvfb();
  const env = xvfb ? { ...process.env, DISPLAY: xvfb.display, GDK_BACKEND: "x11" } : process.env;
  let service = await startDriverService(driver, { env, scriptTimeout });
  const scripts = await mkdtemp(join(tmpdir(), "zelto-webkit-"));
  let sessions = 0;

  // On a loaded machine WebKitWebDriver has been seen to never answer a new session while the
  // host it started sat idle. That is the driver's hiccup, not the page's: the stuck driver (and
  // with it its host) is ended and the session asked of a fresh one, once, saying so.
  // The driver object comes at once; its session is known only once the server has answered.
  async function answeredSession(capabilities) {
    const session = WebDriver.createSession(service.executor(), capabilities);
    await session.getSession();
    return session;
  }

  async function createSession(capabilities) {
    try {
      return await answeredSession(capabilities);
    } catch (error) {
      if (!/did not answer newSession/.test(String(error?.message))) throw error;
      console.log(`# webkit: ${error.message}; asking a fresh WebKitWebDriver once more`);
      await service.stop();
      service = await startDriverService(driver, { env, scriptTimeout });
      return answeredSession(capabilities);
    }
  }

  async function open({ colorScheme, locale, script }) {
    const file = join(scripts, `init-${(sessions += 1)}.js`);
    await writeFile(file, script);
    const capabilities = new Capabilities({
      browserName: hostName,
      "webkitgtk:browserOptions": {
        binary: host,
        args: [
          ...["--page", dist, "--script", file, "--color-scheme", colorScheme, "--languages", locale],
          ...["--paint", programPaint ? "program" : "accelerated"],
        ],
      },
    });
    const session = await createSession(capabilities);
    const close = async () => {
      await session.quit().catch(() => {});
      await rm(file, { force: true });
    };
    return { driver: session, close };
  }

  const close = async () => {
    await service.stop();
    await rm(scripts, { recursive: true, force: true });
    xvfb?.stop();
  };
  return { address: pageAddress, open, close };
}

// Debian's chromium through chromedriver: headless, a fresh profile for every session, the page
// served over loopback by server.mjs under the program's policy header. The viewport, colour
// scheme, locale and the init script are set over the DevTools protocol before the page loads.
// The media service's host of the call cases leads to a loopback port that closes every
// connection at once, so the real media client fails its connect without leaving the machine.

import { mkdtemp, rm } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import chrome from "selenium-webdriver/chrome.js";
import { servePage } from "../server.mjs";
import { onPath, startDriverService } from "./service.mjs";

const flags = [
  "--headless=new",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// Inside the policy's media addresses (wss://*.zelto.example), on the default port.
export const deadMediaHost = "media.zelto.example";

async function closingPort() {
  const server = createServer((socket) => socket.destroy());
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { port: server.address().port, close: () => new Promise((resolve) => server.close(resolve)) };
}

export async function launchChromium({ dist, policy, viewport, scriptTimeout }) {
  const browser = onPath("chromium") ?? "/usr/bin/chromium";
  const driver = onPath("chromedriver") ?? "/usr/bin/chromedriver";
  const site = await servePage(dist, policy);
  const media = await closingPort();
  const service = await startDriverService(driver, { scriptTimeout });

  async function open({ colorScheme, locale, script }) {
    const profile = await mkdtemp(join(tmpdir(), "zelto-chromium-"));
    const options = new chrome.Options()
      .setChromeBinaryPath(browser)
      .addArguments(
        ...flags,
        `--user-data-dir=${profile}`,
        `--lang=${locale}`,
        `--host-resolver-rules=MAP ${deadMediaHost} 127.0.0.1:${media.port}`,
      )
      .setUserPreferences({ "intl.accept_languages": locale });
    // Root (as in CI containers) cannot use chromium's sandbox.
    if (process.getuid?.() === 0) options.addArguments("--no-sandbox");
    const session = chrome.Driver.createSession(options, service.executor());
    try {
      await session.sendDevToolsCommand("Emulation.setDeviceMetricsOverride", {
        ...viewport,
        deviceScaleFactor: 1,
        mobile: false,
      });
      await session.sendDevToolsCommand("Emulation.setEmulatedMedia", {
        features: [{ name: "prefers-color-scheme", value: colorScheme }],
      });
      await session.sendDevToolsCommand("Emulation.setLocaleOverride", { locale });
      await session.sendDevToolsCommand("Page.addScriptToEvaluateOnNewDocument", { source: script });
    } catch (error) {
      await session.quit().catch(() => {});
      await rm(profile, { recursive: true, force: true });
      throw error;
    }
    const close = async () => {
      await session.quit().catch(() => {});
      await rm(profile, { recursive: true, force: true });
    };
    return { driver: session, close };
  }

  const close = async () => {
    await service.stop();
    await site.close();
    await media.close();
  };
  return { address: site.url, open, close };
}

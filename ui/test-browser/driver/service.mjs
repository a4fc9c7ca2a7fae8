// A WebDriver server (chromedriver or WebKitWebDriver) on a free loopback port for the whole
// run, and new sessions on it.

import { existsSync } from "node:fs";
import { join } from "node:path";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";
import { findFreePort } from "selenium-webdriver/net/portprober.js";
import { DriverService } from "selenium-webdriver/remote/index.js";

// The program `name` from PATH, or nothing.
export function onPath(name) {
  for (const dir of (process.env.PATH ?? "").split(":")) {
    const candidate = join(dir, name);
    if (dir && existsSync(candidate)) return candidate;
  }
  return null;
}

// `env` reaches the browsers the server starts. ZELTO_DRIVER_LOG=1 shows the server's output.
export async function startDriverService(executable, { env = process.env } = {}) {
  const port = await findFreePort();
  const service = new DriverService(executable, {
    port,
    loopback: true,
    args: [`--port=${port}`],
    env,
    stdio: process.env.ZELTO_DRIVER_LOG ? "inherit" : "ignore",
  });
  const url = await service.start(30_000);
  return { executor: () => new Executor(new HttpClient(url)), stop: () => service.kill() };
}

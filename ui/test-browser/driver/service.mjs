// A WebDriver server (chromedriver or WebKitWebDriver) on a free loopback port for the whole
// run, and new sessions on it.

import { existsSync } from "node:fs";
import { join } from "node:path";
import { Name } from "selenium-webdriver/lib/command.js";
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

// The longest a WebDriver command may go unanswered: a script as long as the session's script
// timeout allows and a little more, anything else a minute. A browser that stops answering (seen
// once in WebKit on a loaded machine) then fails the case with the command's name instead of
// stalling the run.
class BoundedExecutor extends Executor {
  constructor(client, scriptTimeout) {
    super(client);
    this.scriptTimeout = scriptTimeout;
  }

  execute(command) {
    const limit = command.getName() === Name.EXECUTE_SCRIPT ? this.scriptTimeout + 20_000 : 60_000;
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(
        () => reject(new Error(`the browser did not answer ${command.getName()} within ${limit / 1000} s`)),
        limit,
      );
    });
    return Promise.race([super.execute(command), late]).finally(() => clearTimeout(timer));
  }
}

// `env` reaches the browsers the server starts; `scriptTimeout` is the sessions' script timeout.
// ZELTO_DRIVER_LOG=1 shows the server's output.
export async function startDriverService(executable, { env = process.env, scriptTimeout }) {
  const port = await findFreePort();
  const service = new DriverService(executable, {
    port,
    loopback: true,
    args: [`--port=${port}`],
    env,
    stdio: process.env.ZELTO_DRIVER_LOG ? "inherit" : "ignore",
  });
  const url = await service.start(30_000);
  return { executor: () => new BoundedExecutor(new HttpClient(url), scriptTimeout), stop: () => service.kill() };
}

// One page of a browser session over WebDriver, with the case API the browser cases use in
// every engine: locators, evaluation in the page, waiting for a condition, the keyboard and
// screenshots. `engine` says which engine shows it ("chromium" or "webkit").

import { writeFile } from "node:fs/promises";
import { setTimeout as sleep } from "node:timers/promises";
import { Command, Name } from "selenium-webdriver/lib/command.js";
import { pressActions, typeActions } from "./keys.mjs";
import { defaultTimeout, finders, Locator } from "./locator.mjs";

const pollInterval = 25;

export class Page {
  constructor(driver, engine) {
    this.driver = driver;
    this.engine = engine;
    this.keyboard = {
      press: (combination) => this.#perform([{ type: "key", id: "keyboard", actions: pressActions(combination) }]),
      // All keys in one action sequence: with no delay they reach the page as fast as the engine
      // takes them.
      type: (text, { delay = 0 } = {}) =>
        this.#perform([{ type: "key", id: "keyboard", actions: typeActions(String(text), delay) }]),
    };
  }

  locator(selector) {
    return this.#from(finders.locator(selector));
  }
  getByRole(role, options) {
    return this.#from(finders.getByRole(role, options));
  }
  getByText(text, options) {
    return this.#from(finders.getByText(text, options));
  }
  getByLabel(text, options) {
    return this.#from(finders.getByLabel(text, options));
  }

  #from([step, description]) {
    return new Locator(this, [step], description);
  }

  // Runs `fn(...args)` in the page and answers its result, a returned promise awaited.
  evaluate(fn, ...args) {
    const script = typeof fn === "function" ? fn : `return (${fn});`;
    while (args.length > 0 && args.at(-1) === undefined) args.pop();
    return this.driver.executeScript(script, ...args);
  }

  // Answers `fn(arg)` once it is truthy.
  async waitForFunction(fn, arg, { timeout = defaultTimeout } = {}) {
    return this.until(`${fn.name || "the function"} to hold`, timeout, async () => {
      const value = await this.evaluate(fn, arg);
      return value ? { value } : { wait: `it answered ${JSON.stringify(value)}` };
    });
  }

  async screenshot({ path } = {}) {
    const png = Buffer.from(await this.driver.takeScreenshot(), "base64");
    if (path) await writeFile(path, png);
    return png;
  }

  // Asks `check` until it answers { value }; { wait: why } asks again, a thrown error ends it.
  async until(what, timeout, check) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const answer = await check();
      if (!answer.wait) return answer.value;
      if (Date.now() >= deadline) throw new Error(`timed out after ${timeout} ms waiting for ${what}: ${answer.wait}`);
      await sleep(pollInterval);
    }
  }

  // One mouse sequence at viewport coordinates.
  pointer(actions) {
    return this.#perform([{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }]);
  }

  #perform(sources) {
    return this.driver.execute(new Command(Name.ACTIONS).setParameter("actions", sources));
  }
}

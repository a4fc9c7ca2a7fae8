// A locator: a chain of steps the in-page resolver turns into elements, resolved anew on every
// use. Strict: an action, a wait or a read on a locator that matches several elements is an
// error. Actions wait until their element is attached, visible and enabled (and, for a click,
// not covered by another element), retrying until the timeout.

import { writeFile } from "node:fs/promises";
import { pressActions } from "./keys.mjs";
import { cropPng } from "./pngCrop.mjs";

export const defaultTimeout = 30_000;

// A text or RegExp as the resolver takes it.
export function pattern(text) {
  if (text instanceof RegExp) return { regexp: text.source, flags: text.flags.replace("g", "") };
  return { text: String(text) };
}

const shown = (text) => (text instanceof RegExp ? String(text) : JSON.stringify(text));

// `first` and the options that were given, as a case wrote them.
function described(finder, first, options) {
  const given = Object.entries(options).filter(([, value]) => value !== undefined && value !== false);
  const written = given.map(([key, value]) => (value === true ? key : `${key}: ${shown(value)}`));
  return `${finder}(${shown(first)}${written.length > 0 ? `, { ${written.join(", ")} }` : ""})`;
}

// The step and its description for the four ways a case finds elements.
export const finders = {
  locator: (selector) => [{ kind: "css", selector }, described("locator", selector, {})],
  getByRole: (role, { name, exact = false, level } = {}) => [
    { kind: "role", role, name: name === undefined ? undefined : pattern(name), exact, level },
    described("getByRole", role, { name, exact, level }),
  ],
  getByText: (text, { exact = false } = {}) => [
    { kind: "text", text: pattern(text), exact },
    described("getByText", text, { exact }),
  ],
  getByLabel: (text, { exact = false } = {}) => [
    { kind: "label", text: pattern(text), exact },
    described("getByLabel", text, { exact }),
  ],
};

// The state of the locator's elements as one in-page answer: how many, and whether the single
// one is visible, enabled and editable. Nothing while the page has no resolver yet (loading).
function inspect(chain) {
  const resolver = window.__resolver;
  if (!resolver) return null;
  const found = resolver.query(chain);
  const one = found.length === 1 ? found[0] : null;
  return {
    count: found.length,
    element: one,
    visible: !!one && resolver.visible(one),
    enabled: !!one && resolver.enabled(one),
    editable: !!one && resolver.editable(one),
  };
}

const leftThePage = { wait: "it left the page" };

// What `used` gives, or `leftThePage` when its element was gone by the time it was used.
async function stayed(used) {
  try {
    return await used;
  } catch (error) {
    if (error?.name === "StaleElementReferenceError") return leftThePage;
    throw error;
  }
}

export class Locator {
  constructor(page, chain, description) {
    this.page = page;
    this.chain = chain;
    this.description = description;
  }

  #then(step, description) {
    return new Locator(this.page, [...this.chain, step], `${this.description}.${description}`);
  }

  locator(selector) {
    return this.#then(...finders.locator(selector));
  }
  getByRole(role, options) {
    return this.#then(...finders.getByRole(role, options));
  }
  getByText(text, options) {
    return this.#then(...finders.getByText(text, options));
  }
  getByLabel(text, options) {
    return this.#then(...finders.getByLabel(text, options));
  }
  first() {
    return this.nth(0);
  }
  nth(index) {
    return this.#then({ kind: "nth", index }, `nth(${index})`);
  }

  async count() {
    const state = await this.page.evaluate(inspect, this.chain);
    return state?.count ?? 0;
  }

  // Waits for the state; `attached` and `visible` need exactly one element.
  async waitFor({ state = "visible", timeout = defaultTimeout } = {}) {
    await this.#until(`to be ${state}`, timeout, (found) => {
      if (state === "detached") return found.count === 0;
      if (state === "hidden") return found.count === 0 || (found.count === 1 && !found.visible);
      if (state === "attached") return found.count === 1;
      if (state === "visible") return found.visible;
      throw new Error(`unknown state "${state}"`);
    });
  }

  async click({ timeout = defaultTimeout } = {}) {
    const deadline = Date.now() + timeout;
    const point = await this.page.until(`${this.description} to take a click`, timeout, async () => {
      const element = await this.#actionable(Math.max(0, deadline - Date.now()), { editable: false });
      const at = await stayed(
        this.page.evaluate(
          (target) =>
            new Promise((done) => {
              const before = JSON.stringify(target.getBoundingClientRect());
              requestAnimationFrame(() =>
                requestAnimationFrame(() => {
                  if (!target.isConnected) return done({ wait: "it left the page" });
                  if (JSON.stringify(target.getBoundingClientRect()) !== before) return done({ wait: "it is moving" });
                  const point = window.__resolver.clickPoint(target);
                  done(point.covered ? { wait: point.covered } : point);
                }),
              );
            }),
          element,
        ),
      );
      return at.wait ? { wait: at.wait } : { value: at };
    });
    await this.page.pointer([
      { type: "pointerMove", x: point.x, y: point.y, origin: "viewport", duration: 0 },
      { type: "pointerDown", button: 0 },
      { type: "pointerUp", button: 0 },
    ]);
  }

  async fill(text, { timeout = defaultTimeout } = {}) {
    await this.#onElement(
      timeout,
      (left) => this.#actionable(left, { editable: true }),
      (element) => this.page.evaluate((target, value) => window.__resolver.fill(target, value), element, String(text)),
    );
  }

  async press(key, { timeout = defaultTimeout } = {}) {
    pressActions(key); // an unknown key fails before anything happens
    await this.#onAttached(timeout, (element) => this.page.evaluate((target) => target.focus(), element));
    await this.page.keyboard.press(key);
  }

  async inputValue({ timeout = defaultTimeout } = {}) {
    return this.#onAttached(timeout, (element) =>
      this.page.evaluate((target) => {
        if (!("value" in target) || !["input", "textarea", "select"].includes(target.localName)) {
          throw new Error("inputValue needs an input, textarea or select element");
        }
        return target.value;
      }, element),
    );
  }

  async textContent({ timeout = defaultTimeout } = {}) {
    return this.#onAttached(timeout, (element) => this.page.evaluate((target) => target.textContent, element));
  }

  async getAttribute(name, { timeout = defaultTimeout } = {}) {
    return this.#onAttached(timeout, (element) =>
      this.page.evaluate((target, attribute) => target.getAttribute(attribute), element, name),
    );
  }

  async isVisible() {
    const found = await this.page.evaluate(inspect, this.chain);
    if (found && found.count > 1) throw this.#strictError(found.count);
    return !!found?.visible;
  }

  // The element's box in the viewport, or null when it is not visible.
  async boundingBox({ timeout = defaultTimeout } = {}) {
    return this.#onAttached(timeout, (element) =>
      this.page.evaluate((target) => {
        if (!window.__resolver.visible(target)) return null;
        const box = target.getBoundingClientRect();
        return { x: box.x, y: box.y, width: box.width, height: box.height };
      }, element),
    );
  }

  async evaluate(fn, arg, { timeout = defaultTimeout } = {}) {
    return this.#onAttached(timeout, (element) => this.page.evaluate(fn, element, arg));
  }

  // The element's part of the viewport, once it is scrolled into view.
  async screenshot({ path, timeout = defaultTimeout } = {}) {
    await this.waitFor({ state: "visible", timeout });
    const { element } = await this.page.evaluate(inspect, this.chain);
    const box = await this.page.evaluate((target) => {
      target.scrollIntoView({ block: "nearest", inline: "nearest" });
      return new Promise((done) =>
        requestAnimationFrame(() => {
          const { x, y, width, height } = target.getBoundingClientRect();
          done({ x, y, width, height });
        }),
      );
    }, element);
    const png = cropPng(await this.page.screenshot(), box);
    if (path) await writeFile(path, png);
    return png;
  }

  #strictError(count) {
    return new Error(`strict mode violation: ${this.description} resolved to ${count} elements`);
  }

  // Polls the locator until `done(state)` holds; several matches end the wait at once unless
  // the wait is for none. An element that leaves the page while WebKitWebDriver hands it back
  // is asked for again.
  async #until(what, timeout, done) {
    return this.page.until(`${this.description} ${what}`, timeout, async () => {
      const found = await stayed(this.page.evaluate(inspect, this.chain));
      if (found === leftThePage) return leftThePage;
      if (!found) return { wait: "the page is loading" };
      if (done(found)) return { value: found };
      if (found.count > 1) throw this.#strictError(found.count);
      return { wait: found.count === 0 ? "no element matches" : found.visible ? "it is visible" : "it is not visible" };
    });
  }

  async #attached(timeout) {
    return (await this.#until("to be attached", timeout, (found) => found.count === 1)).element;
  }

  // Finds the element and uses it, finding it again when it left the page in between, as a
  // re-render replaces elements.
  async #onElement(timeout, find, use) {
    const deadline = Date.now() + timeout;
    return this.page.until(`${this.description} to stay in the page`, timeout, async () => {
      const element = await find(Math.max(0, deadline - Date.now()));
      const value = await stayed(use(element));
      return value === leftThePage ? { wait: leftThePage.wait } : { value };
    });
  }

  #onAttached(timeout, use) {
    return this.#onElement(timeout, (left) => this.#attached(left), use);
  }

  async #actionable(timeout, { editable }) {
    const found = await this.#until("to be visible and enabled", timeout, (state) => state.visible && state.enabled);
    if (editable && !found.editable) throw new Error(`${this.description} is not an editable field`);
    return found.element;
  }
}

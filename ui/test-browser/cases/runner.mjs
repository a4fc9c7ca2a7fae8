// The case API itself, in every engine: locators find the same elements, actions wait and stay
// strict, and keys reach the page as typed. Each case puts a small fixture beside the page's
// root (built through the DOM, as the page's policy allows) and works inside it.

import assert from "node:assert/strict";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { readPng } from "../driver/pngCrop.mjs";
import { signedOut } from "../scenarios.mjs";

const fixture = `
  <h2 id="account-details">Account details</h2>
  <h3 id="account">Account</h3>
  <button id="save">Save</button>
  <button id="save-all" aria-label="Save everything"><span>ignored</span></button>
  <button id="save-hidden" hidden>Save hidden</button>
  <div aria-hidden="true"><button id="save-unseen">Save</button></div>
  <a id="help" href="#help"><img alt="Help" src="data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"></a>
  <label for="email">Email address</label><input id="email" type="email">
  <label id="password-label">Password <input id="password" type="password"></label>
  <button id="show-password" aria-label="Show password">*</button>
  <span id="search-label">Search chats</span><input id="search" type="search" aria-labelledby="search-label">
  <nav aria-label="Chats"><ul><li id="one">One</li><li id="two">Two</li></ul></nav>
  <div role="group" aria-label="Theme"><button id="dark">Dark</button><button id="light">Light</button></div>
  <p id="twelve">Message number <b>12</b></p>
  <p id="hundred-twenty">Message number 120</p>
  <section id="panel" aria-label="Panel"></section>
  <section id="unnamed"></section>
  <textarea id="message" aria-label="Message"></textarea>
`;

async function openFixture(openPage) {
  const opened = await openPage({ scenario: signedOut() });
  await opened.page.evaluate((html) => {
    const box = document.createElement("div");
    box.id = "fixture";
    box.innerHTML = html;
    // Over the whole page, so that all of it is in view and nothing of the page covers it.
    Object.assign(box.style, { position: "fixed", inset: "0", zIndex: "5", background: "white", overflow: "auto" });
    document.body.append(box);
  }, fixture);
  return { ...opened, box: opened.page.locator("#fixture") };
}

async function ids(locator) {
  const found = [];
  for (let i = 0; i < (await locator.count()); i += 1) found.push(await locator.nth(i).getAttribute("id"));
  return found;
}

// Notes the page's key presses into window.__keys.
function noteKeys() {
  window.__keys = [];
  document.addEventListener("keydown", (event) =>
    window.__keys.push(`${event.ctrlKey ? "Control+" : ""}${event.shiftKey ? "Shift+" : ""}${event.key}`),
  );
}

export const cases = {
  async "locators find elements by role, name, level, label and text alike in every engine"({ openPage, out }) {
    const { page, box, finish } = await openFixture(openPage);
    const table = [
      [box.getByRole("heading", { name: "account" }), ["account-details", "account"]],
      [box.getByRole("heading", { name: "Account", exact: true }), ["account"]],
      [box.getByRole("heading", { level: 3 }), ["account"]],
      [box.getByRole("button", { name: "save" }), ["save", "save-all"]],
      [box.getByRole("button", { name: /^Save$/ }), ["save"]],
      [box.getByRole("link", { name: "Help" }), ["help"]],
      [box.getByRole("textbox", { name: "Email address" }), ["email"]],
      [box.getByRole("searchbox", { name: "Search chats" }), ["search"]],
      [box.getByRole("region"), ["panel"]],
      [box.getByRole("navigation", { name: "Chats" }).getByRole("listitem"), ["one", "two"]],
      [box.getByRole("group", { name: "Theme" }).getByRole("button", { name: "Dark" }), ["dark"]],
      [box.getByLabel("Email"), ["email"]],
      [box.getByLabel("password"), ["password", "show-password"]],
      [box.getByLabel("Password", { exact: true }), ["password"]],
      [box.getByLabel("Search chats"), ["search"]],
      [box.getByText("message number 12"), ["twelve", "hundred-twenty"]],
      [box.getByText("Message number 12", { exact: true }), ["twelve"]],
      [box.getByText(/number 12$/), ["twelve"]],
      [box.locator("button").first(), ["save"]],
      [box.locator("button").nth(1), ["save-all"]],
    ];
    for (const [locator, expected] of table) {
      assert.deepEqual(await ids(locator), expected, locator.description);
    }
    // The heading's own pixels: its size, dark letters on the light fixture.
    const heading = box.getByRole("heading", { level: 3 });
    const shot = readPng(await heading.screenshot({ path: join(out, `runner-heading-${page.engine}.png`) }));
    const { x, y, width, height } = await heading.boundingBox();
    const covering = (start, size) => Math.ceil(start + size) - Math.floor(start);
    assert.deepEqual([shot.width, shot.height], [covering(x, width), covering(y, height)]);
    const greys = shot.rows.flatMap((row) => [...row.filter((_, i) => i % shot.channels === 0)]);
    assert.ok(Math.min(...greys) < 100 && Math.max(...greys) > 200, "the heading's text shows on its background");
    await finish();
  },

  async "actions wait for their element, refuse several and leave a covered one alone"({ openPage }) {
    const { page, box, finish } = await openFixture(openPage);
    await assert.rejects(box.getByRole("button", { name: "save" }).click(), /strict mode violation/);
    // A cover over one button and another disabled: no click lands while they stay, and each
    // lands once they are gone.
    await page.evaluate(() => {
      window.__clicks = [];
      for (const id of ["save", "dark"]) {
        document.getElementById(id).addEventListener("click", () => window.__clicks.push(id));
      }
      const target = document.getElementById("save").getBoundingClientRect();
      const cover = document.createElement("div");
      cover.id = "cover";
      Object.assign(cover.style, {
        position: "fixed",
        left: `${target.left - 5}px`,
        top: `${target.top - 5}px`,
        width: `${target.width + 10}px`,
        height: `${target.height + 10}px`,
        zIndex: "10",
      });
      cover.addEventListener("click", () => window.__clicks.push("cover"));
      document.body.append(cover);
      document.getElementById("dark").disabled = true;
    });
    const clicks = () => page.evaluate(() => [...window.__clicks]);
    const save = box.getByRole("button", { name: /^Save$/ }).click();
    const dark = box.getByRole("button", { name: "Dark" }).click();
    // Long enough for a click that did not wait to land; the session stays free meanwhile.
    await sleep(1_000);
    assert.deepEqual(await clicks(), [], "nothing was clicked while covered or disabled");
    await page.evaluate(() => document.getElementById("cover").remove());
    await save;
    await page.evaluate(() => (document.getElementById("dark").disabled = false));
    await dark;
    assert.deepEqual(await clicks(), ["save", "dark"]);

    await page.evaluate(() => setTimeout(() => document.getElementById("panel").remove(), 200));
    await box.locator("#panel").waitFor({ state: "detached", timeout: 5_000 });
    assert.equal(await box.locator("#save-hidden").isVisible(), false);
    assert.equal(await box.locator("#save-hidden").boundingBox(), null);
    await box.locator("#save-hidden").waitFor({ state: "hidden", timeout: 1_000 });
    await assert.rejects(box.locator("#save-hidden").waitFor({ timeout: 300 }), /timed out after 300 ms/);
    await assert.rejects(box.locator("#twelve").fill("x"), /not an editable field/);

    await box.getByLabel("Email").fill("layla@company.test");
    await box.getByLabel("Email").fill("");
    await box.getByLabel("Email").fill("sam@company.test");
    assert.equal(await box.getByLabel("Email").inputValue(), "sam@company.test");
    assert.equal(await box.getByText("Message number 12", { exact: true }).textContent(), "Message number 12");
    await finish();
  },

  async "keys reach the page as typed, fast or slow, with their modifiers"({ openPage }) {
    const { page, box, finish } = await openFixture(openPage);
    await page.evaluate(noteKeys);
    const message = box.getByRole("textbox", { name: "Message" });
    await message.click();
    await page.keyboard.type("quick brown\nfox");
    await page.keyboard.press("Shift+Enter");
    await page.keyboard.type("jumps", { delay: 20 });
    assert.equal(await message.inputValue(), "quick brown\nfox\njumps");
    await message.press("Control+a");
    await page.keyboard.press("Control+,");
    await page.keyboard.press("Escape");
    const keys = await page.evaluate(() => window.__keys);
    assert.deepEqual(keys.slice(-4), ["Control+a", "Control+Control", "Control+,", "Escape"]);
    assert.ok(keys.includes("Shift+Enter"), `Shift+Enter among ${keys}`);
    assert.equal(
      await page.waitForFunction((wanted) => document.activeElement?.id === wanted && wanted, "message"),
      "message",
    );
    await finish();
  },
};

// The browser cases. Each opens its own page through `openPage` and ends with `finish`, which
// fails the case on any policy violation or console error.

import assert from "node:assert/strict";
import { join } from "node:path";
import { chatOfSize, chatWithHistory, restoredSignedIn, signInWithCode, signedOut } from "../scenarios.mjs";
import { fill, texts } from "../texts.mjs";

const en = texts.en;
const ar = texts.ar;
const visible = { state: "visible", timeout: 15_000 };

async function loadedFonts(page) {
  await page.evaluate(() => document.fonts.ready);
  return page.evaluate(() =>
    [...document.fonts].filter((f) => f.status === "loaded").map((f) => f.family.replaceAll('"', "")),
  );
}

export const cases = {
  async "the page is served with the program's own policy"({ openPage, policy }) {
    const { page, response, finish } = await openPage({ scenario: signedOut() });
    assert.equal(response.headers()["content-security-policy"], policy);
    await page.getByRole("heading", { name: en["signIn.v2Title"] }).waitFor(visible);
    await finish();
  },

  async "restoring an account whose language is Arabic shows the page right to left"({ openPage }) {
    const { page, finish } = await openPage({ scenario: restoredSignedIn("ar") });
    await page.getByRole("heading", { name: ar["shell.chats"], level: 1 }).waitFor(visible);
    const root = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      dir: document.documentElement.dir,
      direction: getComputedStyle(document.body).direction,
    }));
    assert.deepEqual(root, { lang: "ar", dir: "rtl", direction: "rtl" });
    // The chat list stands at the start side, which is the right in Arabic.
    const list = await page.locator(".sidebar").boundingBox();
    const main = await page.locator(".shell-main").boundingBox();
    assert.ok(list && main && list.x > main.x, "the sidebar is on the right");
    assert.ok((await loadedFonts(page)).includes("IBM Plex Sans Arabic"), "the Arabic font loaded");
    await finish();
  },

  async "the sign-in screen in both languages, light and dark"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      for (const theme of ["light", "dark"]) {
        const { page, finish } = await openPage({
          scenario: signedOut(),
          settings: { "qz.lang": lang },
          colorScheme: theme,
        });
        await page.getByRole("heading", { name: texts[lang]["signIn.v2Title"] }).waitFor(visible);
        // The window takes its colour once the page's styles apply, which may come after the text.
        await page.waitForFunction(() => window.__fake.background !== null);
        const shown = await page.evaluate(() => ({
          theme: document.documentElement.dataset.theme,
          dir: document.documentElement.dir,
          background: window.__fake.background,
        }));
        assert.equal(shown.theme, theme);
        assert.equal(shown.dir, lang === "ar" ? "rtl" : "ltr");
        assert.deepEqual(shown.background, theme === "dark" ? [19, 19, 19, 255] : [255, 255, 255, 255]);
        const fonts = await loadedFonts(page);
        assert.ok(fonts.includes(lang === "ar" ? "IBM Plex Sans Arabic" : "Inter Variable"), `fonts loaded: ${fonts}`);
        await page.screenshot({ path: join(out, `sign-in-${lang}-${theme}.png`) });
        await finish();
      }
    }
  },

  async "signing in with a code arrives in the signed-in window"({ openPage }) {
    const { page, finish } = await openPage({ scenario: signInWithCode() });
    await page.getByLabel(en["signIn.email"]).fill("Layla");
    await page.getByLabel(en["signIn.password"], { exact: true }).fill("correct horse battery");
    await page.getByRole("button", { name: en["signIn.v2Submit"] }).click();
    await page.getByRole("heading", { name: en["code.title"] }).waitFor(visible);
    await page.getByLabel(en["code.label"]).fill("123456");
    await page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);

    const calls = await page.evaluate(() => window.__fake.calls);
    const args = (name) => calls.filter((c) => c.name === name).map((c) => c.args);
    assert.deepEqual(args("auth_sign_in"), [{ login: "layla", password: "correct horse battery" }]);
    assert.deepEqual(args("auth_sign_in_code"), [{ code: "123456" }]);
    assert.ok(
      calls.some((c) => c.name === "chat_snapshot"),
      "the chat state was asked for",
    );
    assert.deepEqual(args("set_tray_unread").at(-1), { unread: true });
    await finish();
  },

  async "the signed-in window opens a chat, its info, the settings and back"({ openPage }) {
    const { page, finish } = await openPage({ scenario: restoredSignedIn("en") });
    await page.getByRole("heading", { name: en["welcome.waiting"] }).waitFor(visible);
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Design team/ })
      .click();
    await page.locator(".chat-head").getByText("Design team").waitFor(visible);
    assert.ok((await page.evaluate(() => window.__fake.calls)).some((c) => c.name === "chat_open"));

    await page.keyboard.press("Control+i");
    await page.getByRole("complementary", { name: en["info.titleGroup"] }).waitFor(visible);
    await page.keyboard.press("Escape");
    await page.getByRole("complementary").waitFor({ state: "detached" });
    await page.keyboard.press("Escape");
    await page.getByRole("heading", { name: en["welcome.waiting"] }).waitFor(visible);

    await page.keyboard.press("Control+,");
    await page.getByRole("heading", { name: en["settings.title"], level: 1 }).waitFor(visible);
    await page.getByRole("button", { name: en["settings.appearance"] }).click();
    await page
      .getByRole("group", { name: en["settings.theme"] })
      .getByRole("button", { name: en["settings.themeDark"] })
      .click();
    await page
      .getByRole("group", { name: en["look.size"] })
      .getByRole("button", { name: en["look.sizeLarge"], exact: true })
      .click();
    await page.keyboard.press("Control+0");
    const look = await page.evaluate(() => ({
      theme: document.documentElement.dataset.theme,
      stored: localStorage.getItem("qz.theme"),
      zoom: window.__fake.zoom,
      size: document.documentElement.style.getPropertyValue("--zoom"),
      background: window.__fake.background,
    }));
    assert.deepEqual(look, { theme: "dark", stored: "dark", zoom: 1, size: "1", background: [19, 19, 19, 255] });

    await page.keyboard.press("Escape");
    await page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);
    await page.getByText(fill(en["welcome.waiting"])).waitFor(visible);
    await finish();
  },
  async "the chat list opens a chat at its end and loads older history without a jump"({ openPage }) {
    const { page, finish } = await openPage({ scenario: chatWithHistory() });
    const list = page.locator(".sidebar").getByRole("list", { name: en["shell.chats"] });
    await list.getByRole("button", { name: /Design team/ }).waitFor(visible);
    await list.getByRole("button", { name: /Finance/ }).click();
    const scroller = page.locator(".tl-scroll");
    await page.getByText("Message number 500", { exact: true }).waitFor(visible);
    const atEnd = await scroller.evaluate((el) => el.scrollHeight - el.scrollTop - el.clientHeight);
    assert.ok(atEnd < 48, `opened at the end (${atEnd}px above it)`);

    // Scroll up step by step until older history is asked for. Each step notes the first message
    // in view in the same task as the scroll, before its scroll event can ask for more.
    const frames = () =>
      page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const loadAsked = () => page.evaluate(() => window.__fake.calls.some((c) => c.name === "chat_load_older"));
    let mark = null;
    for (let step = 0; step < 200 && !(await loadAsked()); step += 1) {
      mark = await scroller.evaluate((el) => {
        el.scrollBy(0, -400);
        const top = el.getBoundingClientRect().top;
        const first = [...el.querySelectorAll(".tl-msg[data-seq]")].find(
          (m) => m.getBoundingClientRect().bottom > top + 1,
        );
        return { seq: first.dataset.seq, top: first.getBoundingClientRect().top };
      });
      await frames();
    }
    assert.ok(await loadAsked(), "older history was asked for");
    await page.locator('.tl-msg[data-seq="250"]').waitFor({ state: "attached" });
    await frames();
    const after = await page
      .locator(`.tl-msg[data-seq="${mark.seq}"]`)
      .evaluate((el) => el.getBoundingClientRect().top);
    assert.ok(Math.abs(after - mark.top) <= 2, `message ${mark.seq} stayed in place (${mark.top} then ${after})`);
    await scroller.evaluate((el) => (el.scrollTop = 0));
    await page.getByText(en["chat.startOfChat"]).waitFor(visible);
    await page.getByText("Message number 1", { exact: true }).waitFor(visible);
    await finish();
  },

  async "older history that changes the message half hidden at the top keeps the messages in view still"({ openPage }) {
    // Message 251, the first before older history comes, shows its sender's name; message 250,
    // from the same sender, takes the name from it once loaded, so 251 grows shorter.
    const { page, finish } = await openPage({ scenario: chatWithHistory() });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    await page.getByText("Message number 500", { exact: true }).waitFor(visible);
    const scroller = page.locator(".tl-scroll");
    // Close to the top, short of asking for older history, and resting there so the rows above are
    // drawn: message 251 lies further above the view than a hurried scroll draws, so it is there
    // only once the scroll has rested.
    await scroller.evaluate((el) => (el.scrollTop = 450));
    await page.locator('.tl-msg[data-seq="251"]').waitFor({ state: "attached" });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    // Message 251 a little above the view's top, the next one wholly in view; noted in the same
    // task as the scroll, before its scroll event asks for older history.
    const before = await scroller.evaluate((el) => {
      const row = (seq) => el.querySelector(`.tl-msg[data-seq="${seq}"]`);
      el.scrollTop += row("251").getBoundingClientRect().top - el.getBoundingClientRect().top + 10;
      return {
        first: row("251").getBoundingClientRect().top - el.getBoundingClientRect().top,
        next: row("252").getBoundingClientRect().top,
        height: row("251").offsetHeight,
      };
    });
    assert.ok(Math.abs(before.first + 10) <= 1, `message 251 starts above the view (${before.first})`);
    await page.locator('.tl-msg[data-seq="250"]').waitFor({ state: "attached" });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const after = await scroller.evaluate((el) => {
      const row = (seq) => el.querySelector(`.tl-msg[data-seq="${seq}"]`);
      return { next: row("252").getBoundingClientRect().top, height: row("251").offsetHeight };
    });
    assert.ok(after.height < before.height, `message 251 lost its name (${before.height} then ${after.height})`);
    assert.ok(
      Math.abs(after.next - before.next) <= 2,
      `message 252 stayed in place (${before.next} then ${after.next})`,
    );
    await finish();
  },

  async "a long chat scrolled a little every frame keeps moving"({ openPage }) {
    const { page, finish } = await openPage({ scenario: chatOfSize(500) });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    await page.locator('.tl-msg[data-seq="500"]').waitFor(visible);
    // As a held key or a wheel does it: each frame scrolls on before the last scroll's event ran,
    // while the rows drawn around the view change size.
    const travelled = await page.evaluate(
      () =>
        new Promise((done) => {
          const box = document.querySelector(".tl-scroll");
          const start = box.scrollTop;
          let frames = 0;
          const tick = () => {
            if (frames++ === 60) return done(start - box.scrollTop);
            box.scrollTop -= 120;
            requestAnimationFrame(tick);
          };
          requestAnimationFrame(tick);
        }),
    );
    // Rows drawn above the view are measured on the way and the anchor keeps the shown ones in
    // place, which takes some of each scroll back (11% once at load 40): a view that holds or
    // jumps back moves far less than half.
    assert.ok(travelled > 60 * 120 * 0.5, `scrolled ${travelled}px of ${60 * 120}`);
    await finish();
  },

  async "a message written under the open chat is sent and the composer emptied"({ openPage, out }) {
    const scenario = chatWithHistory(120);
    const { page, finish } = await openPage({ scenario });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    await page.getByText("Message number 120", { exact: true }).waitFor(visible);
    const box = page.getByRole("textbox", { name: en["composer.label"] });
    await box.click();
    await page.keyboard.type("  Lunch at noon?  ");
    await page.keyboard.press("Enter");
    const sent = await page.evaluate(() =>
      window.__fake.calls.filter((c) => c.name === "chat_send").map((c) => c.args),
    );
    assert.equal(sent.length, 1);
    assert.equal(sent[0].conversationId, "cccccccc-0000-4000-8000-000000000002");
    assert.match(sent[0].body, /Lunch at noon\?/);
    assert.equal(await box.inputValue(), "", "the composer is emptied");
    await page.screenshot({ path: join(out, "chat-with-composer-en.png") });
    await finish();
  },
};

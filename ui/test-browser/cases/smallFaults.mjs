// Smaller things a person sees: the version in General settings, the options button beside a
// short message, a photo's caption off its bubble's edges, a number run on one's own bubble, a
// file's name in its chat's row, tooltips that leave the menus they opened, the fonts from the
// first frame, and the forward dialog's search and list.

import assert from "node:assert/strict";
import { join } from "node:path";
import { chatWithFiles, fileIds, manyChats, me, restoredSignedIn, wholeHistory } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { openSettingsSection, painted } from "../steps.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };
const finance = "cccccccc-0000-4000-8000-000000000002";

export const cases = {
  async "General settings show the running version from the start"({ openPage }) {
    const { page, finish } = await openPage({ scenario: restoredSignedIn("en") });
    const main = await openSettingsSection(page, "en", "settings.general");
    await main.getByText(`${en["update.version"]} 0.5.0`).waitFor(visible);
    await finish();
  },

  async "a short message, a caption, an own number run and a file's row show whole"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      const scenario = chatWithFiles(lang);
      const opened = scenario.after.chat_open[0].payload.messages;
      opened[0] = { ...opened[0], body: "ok" };
      const photo = opened.find((m) => m.attachments?.[0]?.id === fileIds.photo);
      photo.body = lang === "en" ? "The view from the office" : "المنظر من المكتب";
      photo.sender_id = me(lang).id;
      opened.push({
        ...opened[0],
        id: "bbbbbbbb-0000-4000-8000-0000000000ff",
        seq: 50,
        sender_id: me(lang).id,
        body: "ref 12345678",
      });
      const list = scenario.after.chat_snapshot.find((e) => e.payload.kind === "conversations").payload;
      const pdf = opened.find((m) => m.attachments?.[0]?.id === fileIds.pdf);
      list.items = list.items.map((c) => (c.id === finance ? { ...c, last_message: pdf } : c));
      const { page, finish } = await openPage({ scenario, settings: { "qz.lang": lang } });
      const row = page.locator(`.chat-row[data-chat="${finance}"]`);
      await row.getByText("budget.pdf").waitFor(visible);
      await row.click();
      await page.locator(".file-card").first().waitFor(visible);

      const short = page.locator(`[data-seq="1"] .bubble`);
      await short.evaluate((el) => el.scrollIntoView({ block: "center" }));
      const covered = await short.evaluate((bubble) => {
        bubble.focus();
        const range = document.createRange();
        range.selectNodeContents(bubble.querySelector(".formatted-text"));
        const text = range.getBoundingClientRect();
        const button = bubble.querySelector(".bubble-options").getBoundingClientRect();
        return (
          Math.max(0, Math.min(text.right, button.right) - Math.max(text.left, button.left)) *
          Math.max(0, Math.min(text.bottom, button.bottom) - Math.max(text.top, button.top))
        );
      });
      assert.equal(covered, 0, `${lang}: the options button covers ${covered}px² of "ok"`);

      const caption = await page
        .locator(`.bubble-media .formatted-text`)
        .first()
        .evaluate((el) => {
          const range = document.createRange();
          range.selectNodeContents(el);
          const text = range.getBoundingClientRect();
          const bubble = el.closest(".bubble").getBoundingClientRect();
          return Math.min(text.left - bubble.left, bubble.right - text.right);
        });
      assert.ok(caption >= 8, `${lang}: the caption stands ${caption}px from its bubble's edge`);

      const run = await page.locator(`[data-seq="50"] .run-copy`).evaluate((el) => ({
        run: getComputedStyle(el).color,
        bubble: getComputedStyle(el.closest(".bubble")).backgroundColor,
      }));
      assert.notEqual(run.run, run.bubble, `${lang}: the number on one's own bubble has the bubble's colour`);
      await painted(page);
      await page.screenshot({ path: join(out, `small-faults-${lang}.png`) });
      await finish();
    }
  },

  async "a menu's button has no tooltip while its menu is open, and the fonts draw from the first frame"({ openPage }) {
    const { page, finish } = await openPage({ scenario: restoredSignedIn("en") });
    const button = page.locator(".sidebar").getByRole("button", { name: en["chat.newMenu"] });
    assert.equal(await button.getAttribute("title"), en["chat.newMenu"]);
    await button.click();
    await page.getByRole("menuitem", { name: en["chat.new"] }).waitFor(visible);
    assert.equal(await button.getAttribute("title"), null, "no tooltip over the open menu");
    await page.keyboard.press("Escape");
    await page.waitForFunction(
      (name) => document.querySelector(`[aria-label="${name}"]`)?.title === name,
      en["chat.newMenu"],
      visible,
    );
    const swapping = await page.evaluate(() =>
      [...document.fonts].filter((face) => face.display !== "block").map((face) => face.family),
    );
    assert.deepEqual(swapping, [], "every font of the page is waited for instead of swapped in");
    await finish();
  },

  async "the forward dialog's search runs its whole width over a list of more than six chats"({ openPage, out }) {
    const { page, finish } = await openPage({ scenario: manyChats(30) });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    await page.evaluate((event) => window.__fake.emit(event.event, event.payload), wholeHistory(finance, 2));
    const bubble = page.locator(`[data-seq="2"] .bubble`);
    await bubble.waitFor(visible);
    await bubble.evaluate((el) => el.focus());
    await page.keyboard.press("Enter");
    await page.getByRole("menuitem", { name: en["chat.forward"] }).click();
    const dialog = page.getByRole("dialog", { name: en["forward.title"] });
    const search = dialog.getByRole("searchbox", { name: en["forward.search"] });
    await search.waitFor(visible);
    const sizes = await dialog.evaluate((el) => {
      const field = el.querySelector("input[type=search]").getBoundingClientRect();
      const list = el.querySelector(".picker-list");
      const box = list.getBoundingClientRect();
      const rows = [...list.querySelectorAll(".picker-row")].filter((row) => {
        const r = row.getBoundingClientRect();
        return r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5;
      });
      return { field: field.width, list: box.width, shown: rows.length };
    });
    assert.ok(sizes.field >= sizes.list - 1, `the search is ${sizes.field}px wide beside a list of ${sizes.list}px`);
    assert.ok(sizes.shown > 6, `${sizes.shown} chats show at once`);
    await painted(page);
    await page.screenshot({ path: join(out, "forward-dialog-en.png") });
    await finish();
  },
};

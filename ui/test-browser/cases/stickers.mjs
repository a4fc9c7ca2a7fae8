// Stickers against the stand-in shell: the composer's Stickers tab (its order, sending a pick,
// slow mode, no packs).

import assert from "node:assert/strict";
import { chatWithStickers, me, stickerId } from "../scenarios.mjs";
import { fill, texts } from "../texts.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
const finance = "cccccccc-0000-4000-8000-000000000002";
const recentKey = `qz.stickers.recent.${me("en").id}`;
const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

const argsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);
const calledTimes = (page, name, times) =>
  page.waitForFunction(
    ([command, count]) => window.__fake.calls.filter((c) => c.name === command).length >= count,
    [name, times],
    { timeout: 15_000 },
  );

async function openFinance(openPage, scenario, settings = {}) {
  const opened = await openPage({ scenario, settings });
  await opened.page
    .locator(".sidebar")
    .getByRole("button", { name: /Finance/ })
    .click();
  await opened.page.locator(".tl-msg").first().waitFor(visible);
  return opened;
}

async function openStickerTab(page) {
  await page.getByRole("button", { name: en["emoji.open"], exact: true }).click();
  // The picker opens on the tab last shown; the Emoji tab grows once the emoji are in, moving
  // the tabs, so they are pressed only after that.
  await page.waitForFunction(() => document.querySelector(".composer-picker .emoji-cell, .sticker-tab"), null, {
    timeout: 15_000,
  });
  await page.getByRole("tab", { name: en["stickers.title"], exact: true }).click();
  const tab = page.locator(".sticker-tab");
  await tab.waitFor(visible);
  return tab;
}

// Each section's title and the names of its stickers, in the order shown.
const sections = (tab) =>
  tab.evaluate((root) =>
    [...root.querySelectorAll("section")].map((section) => [
      section.getAttribute("aria-label"),
      [...section.querySelectorAll("button")].map((button) => button.getAttribute("aria-label")),
    ]),
  );
// A text as the page shows it, each value filled in kept in its own direction by an isolate.
const said = (text, params) =>
  fill(text, Object.fromEntries(Object.entries(params).map(([key, value]) => [key, `\u2068${value}\u2069`])));
const sendName = (emoji) => (emoji ? said(en["stickers.sendEmoji"], { emoji }) : en["stickers.send"]);
// A click with Shift held, the same in both engines.
const shiftClick = (locator) =>
  locator.evaluate((el) => el.dispatchEvent(new MouseEvent("click", { bubbles: true, shiftKey: true })));

export const cases = {
  async "the Stickers tab lists recent stickers, then the picker's packs in order, and a pick goes out at once as a reply"({
    openPage,
  }) {
    const recent = [{ id: stickerId(2), format: "static", emoji: "😺" }];
    const { page, finish } = await openFinance(openPage, chatWithStickers(), { [recentKey]: JSON.stringify(recent) });
    let tab = await openStickerTab(page);
    assert.deepEqual(await sections(tab), [
      [en["stickers.recent"], [sendName("😺")]],
      ["Office", [sendName("📎"), sendName("☕")]],
      ["Cats", [sendName("🐱"), sendName("😺"), sendName("")]],
    ]);
    await page.keyboard.press("Escape");
    await tab.waitFor(gone);

    // Replying to the message: the sticker answers it, without a quote.
    const message = page.locator(".bubble").first();
    await message.press("r");
    const replyBar = page.locator(".composer-bar");
    await replyBar.waitFor(visible);
    tab = await openStickerTab(page);
    await tab
      .getByRole("region", { name: "Office" })
      .getByRole("button", { name: sendName("☕") })
      .click();
    await calledTimes(page, "chat_send_sticker", 1);
    const [sent] = await argsOf(page, "chat_send_sticker");
    assert.equal(sent.conversationId, finance);
    assert.equal(sent.stickerId, stickerId(5));
    assert.match(sent.clientMsgId, uuid);
    assert.equal(sent.options.reply_to_id, await message.getAttribute("data-message-id"));
    assert.equal(sent.options.reply_quote, null);
    await tab.waitFor(gone);
    await replyBar.waitFor(gone);

    // The pick leads the recent stickers; Shift keeps the picker open for another.
    tab = await openStickerTab(page);
    const recentRow = tab.getByRole("region", { name: en["stickers.recent"] });
    assert.deepEqual((await sections(tab))[0], [en["stickers.recent"], [sendName("☕"), sendName("😺")]]);
    await shiftClick(recentRow.getByRole("button", { name: sendName("😺") }));
    await calledTimes(page, "chat_send_sticker", 2);
    assert.equal((await argsOf(page, "chat_send_sticker"))[1].stickerId, stickerId(2));
    assert.equal(await tab.isVisible(), true);
    const stored = JSON.parse(await page.evaluate((key) => localStorage.getItem(key), recentKey));
    assert.deepEqual(
      stored.map((s) => s.id),
      [stickerId(2), stickerId(5)],
    );
    await finish();
  },

  async "no sticker goes out during a slow-mode wait"({ openPage }) {
    const moderation = { can_send: true, can_moderate: false, slow_mode_seconds: 30, next_send_at: null };
    const { page, finish } = await openFinance(openPage, chatWithStickers({ moderation }));
    let tab = await openStickerTab(page);
    await tab.getByRole("button", { name: sendName("📎") }).click();
    await calledTimes(page, "chat_send_sticker", 1);
    await tab.waitFor(gone);
    tab = await openStickerTab(page);
    await tab.getByText(new RegExp(`^${en["mod.slowWait"].split("{time}")[0]}`)).waitFor(visible);
    const cat = tab.getByRole("button", { name: sendName("🐱") });
    assert.equal(await cat.getAttribute("disabled"), "");
    await shiftClick(cat);
    await page.keyboard.press("Escape");
    await tab.waitFor(gone);
    assert.equal((await argsOf(page, "chat_send_sticker")).length, 1);
    await finish();
  },

  async "with no packs the Stickers tab says so and opens the sticker settings"({ openPage }) {
    const { page, finish } = await openFinance(openPage, chatWithStickers({ packs: { picker: [], packs: [] } }));
    const tab = await openStickerTab(page);
    await tab.getByText(en["stickers.emptyTitle"], { exact: true }).waitFor(visible);
    await tab.getByRole("button", { name: en["stickers.manage"], exact: true }).click();
    await page.getByRole("heading", { name: en["settings.stickers"], exact: true, level: 2 }).waitFor(visible);
    await finish();
  },
};

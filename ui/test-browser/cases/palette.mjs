// The command palette and the shortcuts section: Ctrl+K on a layout without Latin letters, a
// chat row and a person row run from the keyboard and the pointer, the chat list's keys, and
// both views in English and Arabic.

import assert from "node:assert/strict";
import { join } from "node:path";
import { mixedChats, mixedDirectionChats, me, sami } from "../scenarios.mjs";
import { fill, texts } from "../texts.mjs";
import { callsOf, waitForCalls } from "../calls.mjs";
import { painted } from "../steps.mjs";

const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
const samiDm = "cccccccc-0000-4000-8000-000000000031";

function paletteScenario(locale) {
  const scenario = mixedDirectionChats(locale);
  const person = { id: sami.id, username: "sami", display_name: sami.name, photo: null };
  const self = { id: me(locale).id, username: "layla", display_name: "Layla Hassan", photo: null };
  scenario.answers.users_search = [{ ok: [self, person] }];
  scenario.answers.chat_search = [
    { ok: { items: [], highlights: {}, facets: null, estimated_total: 0, next_offset: null } },
  ];
  scenario.answers.chat_start_dm = [{ ok: samiDm }];
  return scenario;
}

// A key as the page receives it, at the focused element.
const keyDown = (page, init) =>
  page.evaluate((keyInit) => {
    const target = document.activeElement ?? document.body;
    target.dispatchEvent(new KeyboardEvent("keydown", { ...keyInit, bubbles: true, cancelable: true }));
  }, init);

// Ctrl with the key that carries K in the Latin layout, typed on the Arabic layout.
const arabicCtrlK = (page) => keyDown(page, { key: "ن", code: "KeyK", ctrlKey: true });

async function openPalette(openPage, locale) {
  const words = texts[locale];
  const opened = await openPage({ scenario: paletteScenario(locale), settings: { "qz.lang": locale } });
  await opened.page.getByRole("heading", { name: words["shell.chats"], level: 1 }).waitFor(visible);
  await arabicCtrlK(opened.page);
  const dialog = opened.page.getByRole("dialog", { name: words["palette.title"] });
  const field = dialog.getByRole("combobox", { name: words["palette.search"] });
  await field.waitFor(visible);
  return { ...opened, words, dialog, field };
}

const selected = (dialog) => dialog.locator("[role='option'][aria-selected='true']");
const selectedText = (dialog) => selected(dialog).textContent();

// Both searches have answered: the people are listed and the message placeholders gone.
async function settled(page, dialog, words) {
  await dialog.getByText(words["palette.people"], { exact: true }).waitFor(visible);
  await page.waitForFunction(() => document.querySelector(".palette-placeholder") === null, null, { timeout: 15_000 });
}

export const cases = {
  async "Ctrl+K on the Arabic layout opens the palette, Down and Enter open a chat"({ openPage }) {
    const { page, words, dialog, field, finish } = await openPalette(openPage, "ar");
    await dialog.getByText(words["palette.recent"], { exact: true }).waitFor(visible);
    await field.fill("des");
    await dialog.getByRole("option", { name: /Design team/ }).waitFor(visible);
    await settled(page, dialog, words);
    // Up from the first row wraps round to the last, Down from there back to the first.
    assert.match(await selectedText(dialog), /Design team/);
    await field.press("ArrowUp");
    const last = (await dialog.locator("[role='option']").count()) - 1;
    assert.equal(await selected(dialog).getAttribute("id"), `palette-row-${last}`);
    await field.press("ArrowDown");
    assert.match(await selectedText(dialog), /Design team/);
    await field.press("Enter");
    await dialog.waitFor(gone);
    await waitForCalls(page, "chat_open");
    assert.deepEqual((await callsOf(page, "chat_open")).at(-1), { conversationId: mixedChats.latinGroup });
    await finish();
  },

  async "Ctrl+K in the field closes the palette again"({ openPage }) {
    const { page, dialog, finish } = await openPalette(openPage, "en");
    await arabicCtrlK(page);
    await dialog.waitFor(gone);
    await finish();
  },

  async "a person row starts the chat with them, leaving out the person themself"({ openPage }) {
    const { page, words, dialog, field, finish } = await openPalette(openPage, "en");
    await field.fill("sa");
    await settled(page, dialog, words);
    assert.equal(await dialog.getByRole("option", { name: /Layla Hassan/ }).count(), 0);
    await dialog.getByRole("option", { name: new RegExp(sami.name) }).click();
    await dialog.waitFor(gone);
    await waitForCalls(page, "chat_start_dm");
    assert.deepEqual((await callsOf(page, "chat_start_dm")).at(-1), { userId: sami.id });
    await waitForCalls(page, "chat_open");
    assert.deepEqual((await callsOf(page, "chat_open")).at(-1), { conversationId: samiDm });
    await finish();
  },

  async "Ctrl+Enter opens the search panel with the query"({ openPage }) {
    const { page, words, dialog, field, finish } = await openPalette(openPage, "en");
    await field.fill("icons");
    // The page isolates the query inside the sentence.
    const allResults = fill(words["palette.allResults"], { q: "\u2068icons\u2069" });
    await dialog.getByText(allResults, { exact: true }).waitFor(visible);
    await field.press("Control+Enter");
    await dialog.waitFor(gone);
    const search = page.getByRole("searchbox", { name: words["search.placeholder"] });
    await search.waitFor(visible);
    assert.equal(await search.inputValue(), "icons");
    await finish();
  },

  async "the palette and the shortcuts section in English and Arabic"({ openPage, out }) {
    for (const locale of ["en", "ar"]) {
      const { page, words, dialog, field, finish } = await openPalette(openPage, locale);
      await field.fill("sa");
      await settled(page, dialog, words);
      await painted(page);
      await page.screenshot({ path: join(out, `palette-${locale}.png`) });
      await page.keyboard.press("Escape");
      await dialog.waitFor(gone);

      await page.keyboard.press("Control+/");
      const section = page.getByRole("region", { name: words["settings.shortcuts"] });
      await section.getByText(words["shortcuts.palette"], { exact: true }).waitFor(visible);
      for (const group of ["shortcuts.everywhere", "shortcuts.list", "shortcuts.writing", "shortcuts.messages"]) {
        await section.getByRole("heading", { name: words[group], level: 3 }).waitFor(visible);
      }
      await painted(page);
      await page.screenshot({ path: join(out, `shortcuts-${locale}.png`) });
      await finish();
    }
  },

  async "the list keys open chats by place and in turn, and step through the filter tabs"({ openPage }) {
    const words = texts.en;
    const { page, finish } = await openPage({ scenario: paletteScenario("en") });
    await page.getByRole("heading", { name: words["shell.chats"], level: 1 }).waitFor(visible);
    const opened = async (n, id) => {
      await waitForCalls(page, "chat_open", n);
      assert.deepEqual((await callsOf(page, "chat_open")).at(-1), { conversationId: id });
    };
    // All four chats share one time, so the list runs in id order.
    await page.keyboard.press("Control+2");
    await opened(1, mixedChats.arabicGroup);
    await page.keyboard.press("Alt+ArrowDown");
    await opened(2, mixedChats.latinPerson);
    await page.keyboard.press("Alt+ArrowUp");
    await opened(3, mixedChats.arabicGroup);
    await page.keyboard.press("Alt+ArrowUp");
    await page.keyboard.press("Alt+ArrowUp");
    // Round past the top to the last chat.
    await opened(5, mixedChats.arabicPerson);

    const tabs = page.getByRole("tablist", { name: words["chat.filterLabel"] });
    const chosen = () => tabs.locator("[aria-selected='true']").textContent();
    await page.keyboard.press("Control+Shift+]");
    await page.waitForFunction(
      (name) => document.querySelector("[role='tab'][aria-selected='true']")?.textContent === name,
      words["chat.filterUnread"],
      { timeout: 15_000 },
    );
    await page.keyboard.press("Control+Shift+[");
    await page.keyboard.press("Control+Shift+[");
    assert.equal(await chosen(), words["chat.filterGroups"]);
    await finish();
  },
};

// The composer in the open chat: what is typed is what is sent.

import assert from "node:assert/strict";
import { restoredSignedIn } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const visible = { state: "visible", timeout: 15_000 };

// The signed-in person with "Finance" holding the server draft `draft` (none when null).
function withDraft(locale, draft) {
  const scenario = restoredSignedIn(locale);
  scenario.after.chat_snapshot = scenario.after.chat_snapshot.map(({ event, payload }) => ({
    event,
    payload:
      payload.kind !== "conversations"
        ? payload
        : {
            ...payload,
            items: payload.items.map((chat) =>
              chat.title === "Finance" && draft !== null
                ? { ...chat, draft: { text: draft, reply_to_id: null, reply_quote: null, thread_root_id: null } }
                : chat,
            ),
          },
  }));
  return scenario;
}

async function openFinance({ openPage, locale = "en", draft = null }) {
  const opened = await openPage({ scenario: withDraft(locale, draft), settings: { "qz.lang": locale } });
  await opened.page
    .locator(".sidebar")
    .getByRole("button", { name: /Finance/ })
    .click();
  const box = opened.page.getByRole("textbox", { name: texts[locale]["composer.label"] });
  await box.waitFor(visible);
  return { ...opened, box };
}

const sentBodies = (page) =>
  page.evaluate(() => window.__fake.calls.filter((c) => c.name === "chat_send").map((c) => c.args.body));

export const cases = {};

// Types the texts at `delay` ms a key, and presses the keys given as {key}.
async function typeKeys(page, delay, ...steps) {
  for (const step of steps) {
    if (typeof step === "string") await page.keyboard.type(step, { delay });
    else await page.keyboard.press(step.key);
  }
}

const [shiftEnter, enter] = [{ key: "Shift+Enter" }, { key: "Enter" }];

// Typed at a person's pace and as fast as the keyboard goes: line breaks never move the caret.
for (const [pace, delay] of [
  ["fast", 0],
  ["slowly", 80],
]) {
  cases[`a line break typed ${pace} keeps the caret where it was`] = async ({ openPage }) => {
    const { page, box, finish } = await openFinance({ openPage });
    await box.click();
    await typeKeys(page, delay, "Line one", shiftEnter, "Second line.", enter);
    // Enter inside an unclosed code block breaks the line; Ctrl+Enter sends it.
    await typeKeys(page, delay, "```", enter, "x = 1", enter, "```", { key: "Control+Enter" });
    // A line break in the middle of the text.
    await typeKeys(page, delay, "Second line.", { key: "Home" }, "Line one", shiftEnter, enter);
    assert.deepEqual(await sentBodies(page), ["Line one\nSecond line.", "```\nx = 1\n```", "Line one\nSecond line."]);
    await finish();
  };

  cases[`typing ${pace} after an emoji is completed goes on after the emoji`] = async ({ openPage }) => {
    const { page, box, finish } = await openFinance({ openPage });
    await box.click();
    await typeKeys(page, delay, "Nice :thumbsup");
    await page.getByRole("listbox", { name: texts.en["emoji.list"] }).waitFor(visible);
    // Tab picks from the list; a closing colon after a known short code completes it at once.
    await typeKeys(page, delay, { key: "Tab" }, " and :thumbsup: too", enter);
    const [body] = await sentBodies(page);
    assert.match(body, /^Nice 👍\uFE0F? and 👍\uFE0F? too$/u);
    await finish();
  };
}

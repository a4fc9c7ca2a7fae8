// The composer in the open chat: it grows with its text, and what is typed is what is sent.

import assert from "node:assert/strict";
import { join } from "node:path";
import { restoredSignedIn } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const visible = { state: "visible", timeout: 15_000 };
const maxHeight = 200;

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

// The server's draft is adopted once the composer is up. The waits of this file only guard
// against a hang: at load 45 WebKitGTK took over 5 s to lay the composer out again.
const settledWithin = 30_000;
const adopted = (page, draft) =>
  page.waitForFunction((text) => document.querySelector(".composer-text")?.value === text, draft, {
    timeout: settledWithin,
  });

const fieldBox = (box) =>
  box.evaluate((field) => ({
    height: field.getBoundingClientRect().height,
    scrollTop: field.scrollTop,
    clientHeight: field.clientHeight,
    scrollHeight: field.scrollHeight,
    lineHeight: Number.parseFloat(getComputedStyle(field).lineHeight),
  }));

const sentBodies = (page) =>
  page.evaluate(() => window.__fake.calls.filter((c) => c.name === "chat_send").map((c) => c.args.body));

const sixLines = {
  en: "Agenda for Monday\nBudget review\nHiring plan\nOffice move\nQuarterly goals\nAnything else?",
  ar: "جدول أعمال الاثنين\nمراجعة الميزانية\nخطة التوظيف\nالانتقال إلى المكتب الجديد\nأهداف الربع\nهل من شيء آخر؟",
};

export const cases = {
  async "a six-line draft makes the composer grow, in English and Arabic"({ openPage, out }) {
    for (const locale of ["en", "ar"]) {
      const oneLine = await openFinance({ openPage, locale });
      const single = (await fieldBox(oneLine.box)).height;
      await oneLine.finish();

      // The server's draft is adopted when the chat opens.
      const { page, box, finish } = await openFinance({ openPage, locale, draft: sixLines[locale] });
      await adopted(page, sixLines[locale]);
      await page.evaluate(() => document.fonts.ready.then(() => true));
      const six = await fieldBox(box);
      assert.ok(six.height > single * 4, `${locale}: six lines stand ${six.height}px high, one line ${single}px`);
      assert.ok(six.height <= maxHeight, `${locale}: at most ${maxHeight}px, not ${six.height}px`);
      assert.ok(six.scrollHeight <= six.clientHeight + 1, `${locale}: every line shows without scrolling`);
      // The whole window: WebKitGTK's driver draws some element screenshots black.
      await page.screenshot({ path: join(out, `composer-six-lines-${locale}.png`) });
      await finish();
    }
  },

  async "a composer longer than its maximum scrolls inside and keeps the caret line in view"({ openPage }) {
    // A draft the page sets is not scrolled by the browser, as typed text is.
    const lines = Array.from({ length: 14 }, (_, i) => `Line ${i + 1}`);
    const { page, box, finish } = await openFinance({ openPage, draft: lines.join("\n") });
    await adopted(page, lines.join("\n"));
    const full = await fieldBox(box);
    assert.ok(Math.abs(full.height - maxHeight) <= 1, `stops at ${maxHeight}px, not ${full.height}px`);
    assert.ok(full.scrollHeight > full.clientHeight, "the text scrolls inside");
    assert.ok(full.scrollTop + full.clientHeight >= full.scrollHeight - 1, "the last line, with the caret, shows");

    // Sending empties it back to one line.
    await box.press("Enter");
    assert.deepEqual(await sentBodies(page), [lines.join("\n")]);
    const emptied = await fieldBox(box);
    assert.ok(
      emptied.height <= emptied.lineHeight + 1,
      `the emptied composer is one line high, not ${emptied.height}px`,
    );
    await finish();
  },

  async "the composer grows again when it gets narrower"({ openPage }) {
    const { page, box, finish } = await openFinance({ openPage });
    await box.fill("word ".repeat(60).trim());
    const wide = await fieldBox(box);
    await page.keyboard.press("Control+i");
    await page.getByRole("complementary").waitFor(visible);
    await page.waitForFunction(
      (before) => document.querySelector(".composer-text").getBoundingClientRect().height > before,
      wide.height,
      { timeout: settledWithin },
    );
    const narrow = await fieldBox(box);
    assert.ok(narrow.scrollHeight <= narrow.clientHeight + 1, "every line shows after the info panel opened");
    await finish();
  },

  async "the send button is disabled while there is nothing to send"({ openPage }) {
    const { page, box, finish } = await openFinance({ openPage });
    const send = page.getByRole("button", { name: texts.en["composer.send"], exact: true });
    const disabled = () => send.evaluate((button) => button.disabled && Number(getComputedStyle(button).opacity) < 1);
    assert.equal(await disabled(), true, "empty");
    await box.fill("   \n  ");
    assert.equal(await disabled(), true, "blank");
    await box.fill("Hello");
    assert.equal(await disabled(), false, "with text");
    await send.click();
    assert.deepEqual(await sentBodies(page), ["Hello"]);
    assert.equal(await disabled(), true, "after sending");
    await finish();
  },
};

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

// Where the caret goes: a chat opened by a click, from the palette or with Alt+Down takes what
// is typed next into its composer, after a file is attached Enter sends it, and Ctrl+Up in the
// composer moves to the newest message.

import assert from "node:assert/strict";
import { chatOfSize, chatWithFiles, pickedFiles, restoredSignedIn } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { callsOf, waitForCalls } from "../calls.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };

// The composer of the chat now open has the focus.
const composerFocused = (page) =>
  page.waitForFunction(() => document.activeElement?.classList.contains("composer-text") === true, null, {
    timeout: 15_000,
  });

// The chat pane's title, as the header shows it.
const openTitle = (page) => page.evaluate(() => document.querySelector("#chat-title")?.textContent ?? null);

export const cases = {
  async "a chat opened by a click, the palette or Alt+Down takes typing into its composer"({ openPage }) {
    const { page, finish } = await openPage({ scenario: restoredSignedIn("en") });
    const box = page.getByRole("textbox", { name: en["composer.label"] });

    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    await box.waitFor(visible);
    await composerFocused(page);
    await page.keyboard.type("Numbers");
    assert.equal(await box.inputValue(), "Numbers", "what is typed after a click lands in the composer");

    await page.keyboard.press("Alt+ArrowDown");
    await page.waitForFunction(
      () => !document.querySelector("#chat-title")?.textContent?.includes("Finance"),
      null,
      visible,
    );
    await composerFocused(page);
    await page.keyboard.type("Hi");
    assert.equal(await box.inputValue(), "Hi", `Alt+Down opened ${await openTitle(page)} ready for typing`);

    await page.keyboard.press("Control+k");
    const palette = page.getByRole("dialog", { name: en["palette.title"] });
    await palette.getByRole("combobox", { name: en["palette.search"] }).fill("Finance");
    await palette.locator("[role='option'][aria-selected='true']").getByText("Finance").waitFor(visible);
    await page.keyboard.press("Enter");
    await palette.waitFor({ state: "detached", timeout: 15_000 });
    await composerFocused(page);
    await page.keyboard.type(" for May");
    assert.equal(await box.inputValue(), "Numbers for May", "the palette's chat keeps its draft and takes typing");
    await finish();
  },

  async "Enter after attaching a file sends it once instead of opening the file dialog again"({ openPage }) {
    const scenario = chatWithFiles();
    scenario.answers.files_pick = [{ ok: pickedFiles(0) }];
    const { page, finish } = await openPage({ scenario });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    await page.locator(".file-card").first().waitFor(visible);
    await page.getByRole("button", { name: en["composer.attach"] }).click();
    await page.getByRole("list", { name: en["composer.tray"] }).getByText("report.pdf").waitFor(visible);
    await composerFocused(page);
    await page.keyboard.press("Enter");
    await waitForCalls(page, "chat_send_file");
    assert.equal((await callsOf(page, "files_pick")).length, 1, "the file dialog opened once");
    assert.deepEqual(
      (await callsOf(page, "chat_send_file")).map((args) => args.token),
      [pickedFiles(0).items[0].token],
    );
    await finish();
  },

  async "Ctrl+Up in the composer moves the focus to the newest message, also from far up the history"({ openPage }) {
    const total = 300;
    const { page, finish } = await openPage({ scenario: chatOfSize(total) });
    const box = page.getByRole("textbox", { name: en["composer.label"] });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    await page.locator(`.tl-msg[data-seq="${total}"]`).waitFor(visible);
    await composerFocused(page);
    await page.keyboard.type("Hold on");
    const focusedSeq = () =>
      page.evaluate(() => document.activeElement?.closest(".tl-msg[data-seq]")?.getAttribute("data-seq") ?? null);
    const focusOn = (seq) =>
      page.waitForFunction(
        (wanted) => document.activeElement?.matches(`.tl-msg[data-seq="${wanted}"]`) === true,
        seq,
        visible,
      );

    await page.keyboard.press("Control+ArrowUp");
    await focusOn(total).catch(async () => assert.fail(`the focus is on ${await focusedSeq()}, not the newest`));
    assert.equal(await box.inputValue(), "Hold on", "the draft stays in the composer");
    await page.keyboard.press("ArrowUp");
    await focusOn(total - 1);

    // Far up the history the newest message is not drawn; Ctrl+Up still reaches it.
    await page.locator(".tl-scroll").evaluate((scroller) => {
      scroller.scrollTop = 0;
    });
    await page.waitForFunction(() => !document.querySelector(`.tl-msg[data-seq="300"]`), null, visible);
    await box.click();
    await page.keyboard.press("Control+ArrowUp");
    await focusOn(total).catch(async () => assert.fail(`the focus is on ${await focusedSeq()}, not the newest`));
    await finish();
  },
};

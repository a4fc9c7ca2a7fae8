// Files dropped on the window: on a chat row they go to that row's chat, not the open one;
// with no chat open they wait in "Send the files to…", whose closing gives them back.

import assert from "node:assert/strict";
import { join } from "node:path";
import { pickedFiles, restoredSignedIn } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { callsOf } from "../calls.mjs";
import { painted } from "../steps.mjs";

const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
const finance = "cccccccc-0000-4000-8000-000000000002";

const drag = (page, payload) => page.evaluate((sent) => window.__fake.emit("qz://drag", sent), payload);

// The middle of a chat row, in the window's pixels.
async function rowMiddle(page, chatId) {
  const box = await page.locator(`.chat-row[data-chat="${chatId}"]`).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

export const cases = {
  async "files dropped on a chat row go to that row's chat, not to the open one"({ openPage }) {
    const words = texts.en;
    const { page, finish } = await openPage({ scenario: restoredSignedIn("en") });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Design team/ })
      .click();
    await page.getByRole("textbox", { name: words["composer.label"] }).waitFor(visible);
    const at = await rowMiddle(page, finance);
    await drag(page, { kind: "over", count: 1, ...at });
    await page.locator(`.chat-row[data-chat="${finance}"][data-drop]`).waitFor(visible);
    assert.equal(await page.locator(".composer-drop").count(), 0, "the open chat does not offer to take them");
    await drag(page, { kind: "dropped", ...pickedFiles(0), ...at });
    await page.waitForFunction(() => document.querySelector("#chat-title")?.textContent === "Finance", null, visible);
    await page.getByRole("list", { name: words["composer.tray"] }).getByText("report.pdf").waitFor(visible);
    assert.equal(await page.locator(".chat-row[data-drop]").count(), 0, "no row stays marked");
    await finish();
  },

  async "files dropped with no chat open wait for a chat to be picked, and closing gives them back"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      const words = texts[lang];
      const { page, finish } = await openPage({ scenario: restoredSignedIn(lang), settings: { "qz.lang": lang } });
      await page.getByRole("heading", { name: words["shell.chats"], level: 1 }).waitFor(visible);
      const emptyPane = await page.locator(".empty-pane").boundingBox();
      const at = { x: emptyPane.x + emptyPane.width / 2, y: emptyPane.y + emptyPane.height / 2 };
      const dropped = pickedFiles(0);
      await drag(page, { kind: "over", count: 3, ...at });
      await drag(page, { kind: "dropped", ...dropped, ...at });
      const picker = page.getByRole("dialog", { name: words["sendTo.title"] });
      await picker.waitFor(visible);
      await painted(page);
      await page.screenshot({ path: join(out, `send-files-to-${lang}.png`) });
      // The search field takes what is typed, and Escape from it closes the picker.
      await page.waitForFunction(() => document.activeElement?.type === "search", null, visible);
      await page.keyboard.press("Escape");
      await picker.waitFor(gone);
      assert.deepEqual(
        (await callsOf(page, "files_unstage")).map((args) => args.token),
        dropped.items.map((item) => item.token),
        `${lang}: closing the picker gives every file back`,
      );

      await drag(page, { kind: "dropped", ...dropped, ...at });
      await picker.getByRole("searchbox", { name: words["forward.search"] }).fill("fin");
      await picker.getByRole("button", { name: /Finance/ }).click();
      await picker.waitFor(gone);
      const tray = page.getByRole("list", { name: words["composer.tray"] });
      await tray.getByText("report.pdf").waitFor(visible);
      assert.equal(await tray.getByRole("listitem").count(), 1, `${lang}: the file waits in Finance's composer`);
      await finish();
    }
  },
};

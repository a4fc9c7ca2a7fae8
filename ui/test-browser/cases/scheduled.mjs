// Scheduling from the composer's send menu, and the chat's list of scheduled messages.

import assert from "node:assert/strict";
import { join } from "node:path";
import { chatOfSize, chatWithScheduled, speaking } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { callsOf, waitForCalls } from "../calls.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };

async function openFinance(openPage, scenario, locale = "en") {
  const opened = await openPage({ scenario, settings: { "qz.lang": locale } });
  await opened.page
    .locator(".sidebar")
    .getByRole("button", { name: /Finance/ })
    .click();
  await opened.page.locator('.tl-msg[data-seq="3"]').waitFor(visible);
  return opened;
}

async function scheduleDialog(page, locale = "en") {
  const t = texts[locale];
  await page.getByRole("textbox", { name: t["composer.label"] }).fill("See you at the review");
  await page.getByRole("button", { name: t["composer.send"], exact: true }).press("Shift+F10");
  await page.getByRole("menuitem", { name: t["schedule.title"] }).click();
  const dialog = page.getByRole("dialog", { name: t["schedule.title"] });
  await dialog.waitFor(visible);
  return dialog;
}

export const cases = {
  async "a scheduled send refuses an unreadable time before any call and sends tomorrow at nine"({ openPage }) {
    const { page, finish } = await openFinance(openPage, chatOfSize(3));
    const dialog = await scheduleDialog(page);
    const field = dialog.getByRole("textbox", { name: en["schedule.time"] });
    assert.equal(await field.inputValue(), "09:00", "the default time");
    await field.fill("25");
    await dialog.getByRole("button", { name: en["schedule.confirm"], exact: true }).click();
    const problem = dialog.getByRole("alert");
    await problem.waitFor(visible);
    assert.equal(await problem.textContent(), en["schedule.problem.invalid"]);
    assert.deepEqual(await callsOf(page, "chat_send"), [], "nothing was sent");
    await field.fill("930");
    await dialog.getByText(en["schedule.clockHint"]).click();
    assert.equal(await field.inputValue(), "09:30", "rewritten when left");
    await dialog.getByRole("button", { name: "09:00", exact: true }).click();
    await dialog.getByRole("button", { name: en["schedule.confirm"], exact: true }).click();
    await waitForCalls(page, "chat_send", 1);
    const [sent] = await callsOf(page, "chat_send");
    const expected = await page.evaluate(() => {
      const now = new Date();
      return new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 9).toISOString();
    });
    assert.equal(sent.body, "See you at the review");
    assert.equal(sent.options.send_at, expected);
    await finish();
  },

  async "the scheduling dialog in both languages"({ openPage, out }) {
    for (const locale of ["en", "ar"]) {
      const { page, finish } = await openFinance(openPage, speaking(chatOfSize(3), locale), locale);
      const dialog = await scheduleDialog(page, locale);
      await dialog.screenshot({ path: join(out, `schedule-dialog-${locale}.png`) });
      await finish();
    }
  },

  async "the scheduled list in Arabic"({ openPage, out }) {
    const ar = texts.ar;
    const sendAt = new Date(Date.now() + 2 * 86_400_000).toISOString().replace(/\.\d+Z$/, "Z");
    const { page, finish } = await openFinance(openPage, speaking(chatWithScheduled(sendAt), "ar"), "ar");
    await page.getByRole("button", { name: ar["schedule.listCount"].replace("{n}", "1") }).click();
    const list = page.getByRole("dialog", { name: ar["schedule.listTitle"] });
    await list.getByText("Remember the budget review").waitFor(visible);
    await list.screenshot({ path: join(out, "scheduled-list-ar.png") });
    await finish();
  },

  async "the scheduled list is asked again when the connection comes back, and deletes"({ openPage, out }) {
    const sendAt = new Date(Date.now() + 2 * 86_400_000).toISOString().replace(/\.\d+Z$/, "Z");
    const { page, finish } = await openFinance(openPage, chatWithScheduled(sendAt));
    await page.getByRole("button", { name: en["schedule.listCount"].replace("{n}", "1") }).click();
    const list = page.getByRole("dialog", { name: en["schedule.listTitle"] });
    await list.getByText("Remember the budget review").waitFor(visible);
    await list.screenshot({ path: join(out, "scheduled-list-en.png") });
    for (const status of ["offline", "online"]) {
      await page.evaluate((s) => window.__fake.emit("qz://chat", { kind: "connection", status: s }), status);
    }
    await waitForCalls(page, "chat_scheduled", 2);
    await list.getByRole("button", { name: en["schedule.delete"], exact: true }).click();
    await waitForCalls(page, "chat_cancel_scheduled", 1);
    assert.deepEqual(await callsOf(page, "chat_cancel_scheduled"), [{ id: "99999999-0000-4000-8000-000000000001" }]);
    await finish();
  },
};

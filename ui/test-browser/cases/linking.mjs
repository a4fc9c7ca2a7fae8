// Linking computers against the stand-in shell: the new computer's code, a new one after a
// wrong code and the pause after three, the history moving in; the old computer's list of
// waiting devices, the recovery key it is asked for, a wrong code and the history going out;
// and both dialogs laid out right to left in Arabic. The steps are polled once a second, in
// real time here.

import assert from "node:assert/strict";
import { join } from "node:path";
import { restoredSignedIn } from "../scenarios.mjs";
import { said, texts } from "../texts.mjs";
import { noticeShown } from "../notices.mjs";
import { openSettingsSection, painted } from "../steps.mjs";

const en = texts.en;
const ar = texts.ar;
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
const ok = (value) => ({ ok: value });
const fail = (code) => ({ error: { code, request_id: null } });
// Answers "done" once the case releases it, so that what comes before can be looked at.
const heldDone = { held: true, ok: "done" };

const argsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);

const callCount = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).length, name);

const callsReach = (page, name, count) =>
  page.waitForFunction(
    ([command, n]) => window.__fake.calls.filter((c) => c.name === command).length >= n,
    [name, count],
    { timeout: 15_000 },
  );

const phrase = "abandon ability able about above absent absorb abstract absurd abuse access accident";
const code = (digits) => ({
  link_id: "eeeeeeee-0000-4000-8000-00000000000" + digits[0],
  code: digits,
  expires_at: "2026-12-31T09:00:00Z",
});

const phone = { id: "eeeeeeee-0000-4000-8000-0000000000a1", answered: false, platform: "android", device_name: "" };
const answered = { id: "eeeeeeee-0000-4000-8000-0000000000a2", answered: true, platform: "linux", device_name: "Old" };
const laptop = {
  id: "eeeeeeee-0000-4000-8000-0000000000a3",
  answered: false,
  platform: "linux",
  device_name: "Layla's laptop",
};

function encryptionAt(locale, status, answers = {}) {
  const scenario = restoredSignedIn(locale);
  Object.assign(scenario.answers, { e2e_status: [ok(status)], e2e_required: [ok(false)] }, answers);
  return scenario;
}

// From the recovery dialog offered on start, the link-this-computer dialog over it.
async function openLinkHere(page, words) {
  const recovery = page.getByRole("dialog", { name: words["e2e.recoverTitle"] });
  await recovery.getByRole("button", { name: words["e2e.useOtherComputer"], exact: true }).click();
  const dialog = page.getByRole("dialog", { name: words["e2e.linkTitle"] });
  await dialog.getByText(words["e2e.linkBody"], { exact: true }).waitFor(visible);
  return { recovery, dialog };
}

// From the security settings of a ready computer, the link-a-device dialog.
async function openLinkDevice(page, lang) {
  const words = texts[lang];
  const main = await openSettingsSection(page, lang, "settings.security");
  await main.getByRole("button", { name: words["e2e.linkComputer"], exact: true }).click();
  const dialog = page.getByRole("dialog", { name: words["e2e.approveTitle"] });
  await dialog.getByText(words["e2e.approveBody"], { exact: true }).waitFor(visible);
  return dialog;
}

const codeText = (dialog) => dialog.locator(".e2e-link-code");

async function waitForCode(dialog, shown) {
  const field = dialog.getByText(shown, { exact: true });
  await field.waitFor(visible);
  assert.equal(await field.getAttribute("class"), "e2e-link-code notranslate");
  return field;
}

export const cases = {
  async "linking a new computer shows its code, a new one after a wrong code, and ends once the history moved in"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({
      scenario: encryptionAt("en", "needs_recovery", {
        e2e_link_begin: [ok(code("123456")), ok(code("654321"))],
        e2e_link_step: [
          ok("waiting"),
          { held: true, ...ok("wrong_code") },
          ok("waiting"),
          ok("confirmed"),
          ok("moving"),
          heldDone,
        ],
        e2e_link_moved: [ok({ done: 4, total: 10 })],
        e2e_status: [ok("needs_recovery"), ok("ready")],
      }),
    });
    const { recovery, dialog } = await openLinkHere(page, en);
    const shown = await waitForCode(dialog, "123 456");
    // The code reads left to right, is never translated, and can be selected and copied.
    assert.equal(await shown.evaluate((el) => getComputedStyle(el).direction), "ltr");
    assert.equal(await shown.getAttribute("translate"), "no");
    const selected = await shown.evaluate((el) => {
      const look = getComputedStyle(el);
      window.getSelection().selectAllChildren(el);
      const text = window.getSelection().toString();
      window.getSelection().removeAllRanges();
      return { text, select: look.userSelect || look.webkitUserSelect };
    });
    assert.deepEqual(selected, { text: "123 456", select: "text" });
    await painted(page);
    await page.screenshot({ path: join(out, "e2e-link-code-en.png") });

    await callsReach(page, "e2e_link_step", 2);
    await page.evaluate(() => window.__fake.release("e2e_link_step"));
    await waitForCode(dialog, "654 321");
    await dialog.getByText(en["e2e.linkWrongNew"], { exact: true }).waitFor(visible);

    await dialog.getByText(en["e2e.linkMoving"], { exact: true }).waitFor(visible);
    await dialog.getByText(said(en["e2e.linkMovingCount"], { done: 4, total: 10 }), { exact: true }).waitFor(visible);
    assert.deepEqual(await dialog.locator("progress").evaluate((bar) => [bar.value, bar.max]), [4, 10]);
    // While the history moves, the only way on is to skip the rest.
    assert.equal(await dialog.getByRole("button", { name: en["common.cancel"], exact: true }).count(), 0);
    await dialog.getByRole("button", { name: en["e2e.linkSkip"], exact: true }).waitFor(visible);
    await painted(page);
    await page.screenshot({ path: join(out, "e2e-link-moving-en.png") });
    await page.keyboard.press("Escape");
    await dialog.getByText(en["e2e.linkMoving"], { exact: true }).waitFor(visible);

    await callsReach(page, "e2e_link_step", 6);
    await page.evaluate(() => window.__fake.release("e2e_link_step"));
    await noticeShown(page, en["e2e.linked"], { exact: true });
    // Linked: the recovery dialog goes with it, and the status is asked again.
    await dialog.waitFor(gone);
    await recovery.waitFor(gone);
    await callsReach(page, "e2e_status", 2);
    assert.equal(await callCount(page, "e2e_link_begin"), 2);
    assert.equal(await callCount(page, "e2e_link_cancel"), 0);
    await finish();
  },

  async "three wrong codes in a row pause linking the new computer until a new code is asked for, and closing cancels"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({
      scenario: encryptionAt("en", "needs_recovery", {
        e2e_link_begin: [ok(code("111111")), ok(code("222222")), ok(code("333333")), ok(code("444444"))],
        e2e_link_step: [ok("wrong_code"), ok("wrong_code"), ok("wrong_code"), ok("waiting")],
        e2e_link_cancel: [ok(false)],
      }),
    });
    const { recovery, dialog } = await openLinkHere(page, en);
    await dialog.getByText(en["e2e.linkPaused"], { exact: true }).waitFor(visible);
    assert.equal(await codeText(dialog).count(), 0, "no fourth code");
    assert.equal(await callCount(page, "e2e_link_begin"), 3);
    await painted(page);
    await page.screenshot({ path: join(out, "e2e-link-paused-en.png") });

    await dialog.getByRole("button", { name: en["e2e.linkNewCode"], exact: true }).click();
    await waitForCode(dialog, "444 444");
    assert.equal(await callCount(page, "e2e_link_begin"), 4);
    await dialog.getByRole("button", { name: en["common.cancel"], exact: true }).click();
    await dialog.waitFor(gone);
    await callsReach(page, "e2e_link_cancel", 1);
    // Back at the recovery dialog, which stayed where it was.
    await recovery.getByLabel(en["e2e.recoverWords"], { exact: true }).waitFor(visible);
    await finish();
  },

  async "a ready computer links a waiting device: it is asked for the recovery key, and sends the history over"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({
      scenario: encryptionAt("en", "ready", {
        e2e_links: [ok([phone, answered, laptop])],
        e2e_link_approve: [fail("e2e.need_recovery_words"), ok(null)],
        e2e_link_approve_step: [ok("waiting"), ok("moving"), heldDone],
        e2e_link_moved: [ok({ done: 3, total: 5 })],
      }),
    });
    const dialog = await openLinkDevice(page, "en");
    const which = dialog.getByRole("radiogroup", { name: en["e2e.approveWhich"] });
    await which.getByRole("radio", { name: en["e2e.newPhone"], exact: true }).waitFor(visible);
    assert.deepEqual(
      await which.evaluate((el) => [...el.querySelectorAll("label")].map((row) => row.textContent)),
      [en["e2e.newPhone"], laptop.device_name],
      "the answered request is left out",
    );
    // The code field has the focus; only digits count, six at most.
    await page.keyboard.type("12 34-5678");
    const field = dialog.getByLabel(en["e2e.approveCode"], { exact: true });
    assert.equal(await field.inputValue(), "123456");
    await which.getByRole("radio", { name: laptop.device_name, exact: true }).click();
    const approve = dialog.getByRole("button", { name: en["e2e.approve"], exact: true });
    await approve.click();

    await dialog.getByText(en["e2e.approveNeedsWords"], { exact: true }).waitFor(visible);
    const words = dialog.getByLabel(en["e2e.recoverWords"], { exact: true });
    assert.equal(await words.evaluate((el) => el === document.activeElement), true);
    assert.equal(await approve.getAttribute("disabled"), "");
    await words.fill(phrase.toUpperCase().split(" ").join("، "));
    await dialog.getByText("12 / 12", { exact: true }).waitFor(visible);
    await approve.click();

    await dialog.getByText(en["e2e.approveMoving"], { exact: true }).waitFor(visible);
    await dialog.getByText(said(en["e2e.linkMovingCount"], { done: 3, total: 5 }), { exact: true }).waitFor(visible);
    await dialog.getByRole("button", { name: en["e2e.approveStop"], exact: true }).waitFor(visible);
    assert.equal(await dialog.getByText(en["e2e.approveWarn"], { exact: true }).count(), 0);
    // The key is kept here now: its field goes with the words sent.
    assert.equal(await words.count(), 0);
    await painted(page);
    await page.screenshot({ path: join(out, "e2e-approve-moving-en.png") });
    assert.deepEqual(await argsOf(page, "e2e_link_approve"), [
      { linkId: laptop.id, code: "123456", words: null },
      { linkId: laptop.id, code: "123456", words: phrase },
    ]);

    await callsReach(page, "e2e_link_approve_step", 3);
    await page.evaluate(() => window.__fake.release("e2e_link_approve_step"));
    await noticeShown(page, en["e2e.linkApproved"], { exact: true });
    await dialog.waitFor(gone);
    assert.equal(await callCount(page, "e2e_link_abort"), 0);
    await finish();
  },

  async "a link approval that ends with a wrong code clears the code, says so and reads the waiting devices again"({
    openPage,
  }) {
    const { page, finish } = await openPage({
      scenario: encryptionAt("en", "ready", {
        e2e_links: [ok([laptop])],
        e2e_link_approve: [ok(null)],
        e2e_link_approve_step: [ok("waiting"), ok("wrong_code"), ok("waiting")],
        e2e_link_abort: [ok(null)],
      }),
    });
    const dialog = await openLinkDevice(page, "en");
    await dialog.getByRole("radio", { name: laptop.device_name, exact: true }).waitFor(visible);
    const listed = await callCount(page, "e2e_links");
    await page.keyboard.type("654321");
    await dialog.getByRole("button", { name: en["e2e.approve"], exact: true }).click();
    await dialog.getByText(en["error.e2e.link_wrong_code"], { exact: true }).waitFor(visible);
    const field = dialog.getByLabel(en["e2e.approveCode"], { exact: true });
    assert.equal(await field.inputValue(), "");
    await callsReach(page, "e2e_links", listed + 1);

    // A second try that is left while it runs is aborted.
    await field.fill("654321");
    await dialog.getByRole("button", { name: en["e2e.approve"], exact: true }).click();
    await callsReach(page, "e2e_link_approve_step", 3);
    await dialog.getByRole("button", { name: en["common.cancel"], exact: true }).click();
    await dialog.waitFor(gone);
    await callsReach(page, "e2e_link_abort", 1);
    await finish();
  },

  async "in Arabic both link dialogs read right to left, their codes left to right"({ openPage, out }) {
    const here = await openPage({
      scenario: encryptionAt("ar", "needs_recovery", {
        e2e_link_begin: [ok(code("123456"))],
        e2e_link_step: [ok("waiting")],
      }),
    });
    const { dialog } = await openLinkHere(here.page, ar);
    const shown = await waitForCode(dialog, "123 456");
    assert.equal(await dialog.evaluate((el) => getComputedStyle(el).direction), "rtl");
    assert.equal(await shown.evaluate((el) => getComputedStyle(el).direction), "ltr");
    // "1" stands left of "6", whatever the page's direction.
    const [one, six] = await shown.evaluate((el) => {
      const at = (i) => {
        const range = document.createRange();
        range.setStart(el.firstChild, i);
        range.setEnd(el.firstChild, i + 1);
        return range.getBoundingClientRect().left;
      };
      return [at(0), at(6)];
    });
    assert.ok(one < six, `the first digit at ${one}, the last at ${six}`);
    const box = await dialog.boundingBox();
    const title = await dialog.getByRole("heading", { name: ar["e2e.linkTitle"] }).evaluate((el) => {
      const range = document.createRange();
      range.selectNodeContents(el);
      return range.getBoundingClientRect().right;
    });
    assert.ok(box.x + box.width - title < title - box.x, "the title starts at the right");
    await painted(here.page);
    await here.page.screenshot({ path: join(out, "e2e-link-code-ar.png") });
    await here.finish();

    const old = await openPage({ scenario: encryptionAt("ar", "ready", { e2e_links: [ok([phone, laptop])] }) });
    const approve = await openLinkDevice(old.page, "ar");
    const row = approve.locator(".e2e-approve-device").first();
    await row.waitFor(visible);
    assert.equal(await approve.evaluate((el) => getComputedStyle(el).direction), "rtl");
    // The radio and icon come first on the right, the name after them to the left.
    const [radio, name] = await row.evaluate((el) => [
      el.querySelector("input").getBoundingClientRect().left,
      el.querySelector("span").getBoundingClientRect().left,
    ]);
    assert.ok(name < radio, `the name at ${name}, its radio at ${radio}`);
    await old.page.keyboard.type("123456");
    const boxes = approve.locator(".auth-code-boxes");
    assert.equal(await boxes.evaluate((el) => getComputedStyle(el).direction), "ltr");
    const [first, last] = await boxes.evaluate((el) =>
      [el.children[0], el.children[5]].map((digit) => digit.getBoundingClientRect().left),
    );
    assert.ok(first < last, `the first box at ${first}, the last at ${last}`);
    await painted(old.page);
    await old.page.screenshot({ path: join(out, "e2e-approve-ar.png") });
    await old.finish();
  },
};

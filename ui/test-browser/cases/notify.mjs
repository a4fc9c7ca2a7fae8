// The notifications section against the stand-in shell: the program's record shown, changed at
// once and sent whole, taken back when refused, kept current by the tray's event; the pause and
// its end; the quiet hours' times; and the section in Arabic.

import assert from "node:assert/strict";
import { join } from "node:path";
import { callsOf, waitForCalls } from "../calls.mjs";
import { accountSettings } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { before, openSettingsSection, painted } from "../steps.mjs";

const en = texts.en;
const ar = texts.ar;
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
const ok = (value) => [{ ok: value }];
const fail = (code) => ({ error: { code, request_id: null } });

// As the program keeps it, with a field of a newer program that must come back untouched.
const stored = {
  desktop: true,
  mode: "direct_and_mentions",
  sound: false,
  show: "sender",
  paused_until: null,
  quiet: true,
  quiet_from: 1380,
  quiet_to: 420,
  kept_by_the_program: 3,
};

// A row's words without the marks that isolate the values filled in.
const plainText = async (locator) => (await locator.textContent()).replace(/[\u2066-\u2069]/g, "");

const sentPrefs = async (page) => (await callsOf(page, "set_notify_prefs")).map((args) => args.prefs);

// The page's clock stands at the given hour and minute of today, local time, from now on.
const clockAt = (page, hours, minutes) =>
  page.evaluate(
    ([h, m]) => {
      const at = new Date();
      at.setHours(h, m, 0, 0);
      const fixed = at.getTime();
      Date.now = () => fixed;
      return fixed;
    },
    [hours, minutes],
  );

// Seconds since the epoch of 08:00 local time, `days` after today.
const eightOClock = (page, days) =>
  page.evaluate((n) => {
    const at = new Date();
    at.setDate(at.getDate() + n);
    at.setHours(8, 0, 0, 0);
    return at.getTime() / 1000;
  }, days);

export const cases = {
  async "the notifications section shows the program's record, and a change shows at once and is sent whole"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: { notify_prefs: ok(stored), set_notify_prefs: [{ held: true, ok: null }, { ok: null }] },
      }),
    });
    const main = await openSettingsSection(page, "en", "settings.notifications");
    const desktop = main.getByRole("switch", { name: en["settings.desktop"], exact: true });
    await desktop.waitFor(visible);
    assert.equal(await desktop.getAttribute("aria-checked"), "true");
    const show = main.getByRole("group", { name: en["settings.show"], exact: true });
    const when = main.getByRole("group", { name: en["settings.notifyWhen"], exact: true });
    const checked = (group, name) =>
      group.getByRole("radio", { name, exact: group === show }).evaluate((input) => input.checked);
    assert.ok(await checked(show, en["settings.showSender"]));
    assert.ok(await checked(when, en["settings.modeSome"]));
    const preview = main.getByRole("group", { name: en["settings.preview"], exact: true });
    await preview.getByText(en["settings.sampleGroup"], { exact: true }).waitFor(visible);
    await preview.getByText(en["notify.body"], { exact: true }).waitFor(visible);
    await preview.getByText(en["settings.showSenderNote"], { exact: true }).waitFor(visible);
    assert.equal(await main.getByLabel(en["quiet.from"], { exact: true }).inputValue(), "23:00");
    assert.equal(await main.getByLabel(en["quiet.to"], { exact: true }).inputValue(), "07:00");
    const sound = main.getByRole("switch", { name: en["settings.sound"], exact: true });
    assert.equal(await sound.getAttribute("aria-checked"), "false");
    await painted(page);
    await page.screenshot({ path: join(out, "settings-notifications-en.png") });

    // The preview follows before the program has answered.
    await show.getByRole("radio", { name: en["settings.showMessage"], exact: true }).click();
    await preview.getByText(en["settings.sampleText"], { exact: true }).waitFor(visible);
    await preview.getByText(en["settings.showMessageNote"], { exact: true }).waitFor(visible);
    assert.deepEqual(await sentPrefs(page), [{ ...stored, show: "message" }]);
    assert.equal(await page.evaluate(() => window.__fake.release("set_notify_prefs")), 1);

    // Without desktop notifications, what they show, what for, the pause and the sound wait.
    await desktop.click();
    await waitForCalls(page, "set_notify_prefs", 2);
    assert.deepEqual((await sentPrefs(page))[1], { ...stored, show: "message", desktop: false });
    const disabled = (locator) => locator.evaluate((el) => el.matches(":disabled"));
    assert.ok(await disabled(show.getByRole("radio", { name: en["settings.showNothing"], exact: true })));
    assert.ok(await disabled(when.getByRole("radio", { name: en["settings.modeAll"] })));
    assert.ok(await disabled(main.getByRole("button", { name: en["pause.pause"], exact: true })));
    assert.ok(await disabled(sound));
    // The quiet hours stand apart.
    assert.equal(await disabled(main.getByRole("switch", { name: en["quiet.label"], exact: true })), false);
    await finish();
  },

  async "a change the program refuses goes back with the section's notice, and the tray's pause shows while open"({
    openPage,
  }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: {
          notify_prefs: ok(stored),
          set_notify_prefs: [fail("client.save_failed"), { ok: null }],
        },
      }),
    });
    const main = await openSettingsSection(page, "en", "settings.notifications");
    const when = main.getByRole("group", { name: en["settings.notifyWhen"], exact: true });
    const none = when.getByRole("radio", { name: en["settings.modeNone"] });
    await none.click();
    await page.getByText(en["settings.notifyFailed"], { exact: true }).waitFor(visible);
    await page.waitForFunction(
      () => document.querySelector("input[type='radio'][value='direct_and_mentions']")?.checked === true,
      null,
      { timeout: 15_000 },
    );
    assert.deepEqual(await sentPrefs(page), [{ ...stored, mode: "nothing" }]);

    // The tray paused notifications: the section shows it, and the next change carries it.
    const until = Math.floor(Date.now() / 1000) + 3 * 86_400 + 600;
    await page.evaluate((record) => window.__fake.emit("qz://notify-prefs", record), {
      ...stored,
      paused_until: until,
    });
    await main.getByRole("button", { name: en["pause.resume"], exact: true }).waitFor(visible);
    await main.getByRole("switch", { name: en["settings.sound"], exact: true }).click();
    await waitForCalls(page, "set_notify_prefs", 2);
    assert.deepEqual((await sentPrefs(page))[1], { ...stored, paused_until: until, sound: true });
    await page.evaluate((record) => window.__fake.emit("qz://notify-prefs", record), stored);
    await main.getByRole("button", { name: en["pause.pause"], exact: true }).waitFor(visible);
    await finish();
  },

  async "the pause menu pauses until the next 08:00 or for an hour, and resume ends it"({ openPage, out }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en", { answers: { notify_prefs: ok(stored), set_notify_prefs: ok(null) } }),
    });
    await page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);
    await clockAt(page, 7, 59);
    const main = await openSettingsSection(page, "en", "settings.notifications");
    const pause = main.getByRole("group", { name: en["pause.title"], exact: true });
    const menuButton = pause.getByRole("button", { name: en["pause.pause"], exact: true });
    const choose = async (choice) => {
      await menuButton.click();
      const menu = pause.getByRole("menu", { name: en["pause.title"] });
      await menu.waitFor(visible);
      await painted(page);
      // The row sits near the window's end: the menu opens above it, seen whole.
      const place = await menu.evaluate((element) => {
        const { top, bottom } = element.getBoundingClientRect();
        return { top, bottom, window: innerHeight };
      });
      assert.ok(place.top >= 0 && place.bottom <= place.window, `the menu is seen whole: ${JSON.stringify(place)}`);
      if (choice === "pause.morning")
        await page.screenshot({ path: join(out, "settings-notifications-pause-menu.png") });
      await pause.getByRole("menuitem", { name: en[choice], exact: true }).click();
    };
    const resume = pause.getByRole("button", { name: en["pause.resume"], exact: true });
    await pause.getByText(en["pause.note"], { exact: true }).waitFor(visible);

    // At 07:59 the next 08:00 is today's.
    const words = pause.locator(".settings-row-label");
    await choose("pause.morning");
    await resume.waitFor(visible);
    assert.equal(await plainText(words), en["pause.until"].replace("{when}", "08:00"));
    assert.deepEqual(
      (await sentPrefs(page)).map((p) => p.paused_until),
      [await eightOClock(page, 0)],
    );
    await resume.click();
    await menuButton.waitFor(visible);
    assert.equal((await sentPrefs(page))[1].paused_until, null);

    // At 08:00 exactly it is tomorrow's.
    await clockAt(page, 8, 0);
    await choose("pause.morning");
    const tomorrow = en["schedule.dayAt"].replace("{day}", en["mute.tomorrow"]).replace("{time}", "08:00");
    await resume.waitFor(visible);
    assert.equal(await plainText(words), en["pause.until"].replace("{when}", tomorrow));
    assert.equal((await sentPrefs(page))[2].paused_until, await eightOClock(page, 1));
    await painted(page);
    await page.screenshot({ path: join(out, "settings-notifications-paused-en.png") });
    await resume.click();

    const now = await clockAt(page, 10, 15);
    await choose("pause.hour");
    await resume.waitFor(visible);
    assert.equal((await sentPrefs(page))[4].paused_until, Math.floor(now / 1000) + 3600);
    await finish();
  },

  async "a quiet hour that names no time is marked and sent nowhere; a valid one is shown as a time and saved"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: { notify_prefs: ok({ ...stored, quiet: false }), set_notify_prefs: ok(null) },
      }),
    });
    const main = await openSettingsSection(page, "en", "settings.notifications");
    assert.equal(await main.getByLabel(en["quiet.from"], { exact: true }).count(), 0);
    await main.getByRole("switch", { name: en["quiet.label"], exact: true }).click();
    const from = main.getByLabel(en["quiet.from"], { exact: true });
    const to = main.getByLabel(en["quiet.to"], { exact: true });
    await from.waitFor(visible);
    assert.deepEqual(await sentPrefs(page), [{ ...stored, quiet: true }]);

    for (const typed of ["24", "7:60"]) {
      await from.fill(typed);
      await from.press("Enter");
      await main.getByText(en["schedule.problem.invalid"], { exact: true }).waitFor(visible);
      assert.equal(await from.getAttribute("aria-invalid"), "true");
      assert.equal(await from.inputValue(), typed);
    }
    assert.equal((await sentPrefs(page)).length, 1, "nothing is sent for a time that is not one");
    await painted(page);
    await page.screenshot({ path: join(out, "settings-notifications-quiet-en.png") });

    // Typing clears the mark; Enter or leaving the field reads the time.
    await from.fill("7.3");
    await main.getByText(en["schedule.problem.invalid"], { exact: true }).waitFor(gone);
    await from.fill("0730");
    await from.press("Enter");
    await waitForCalls(page, "set_notify_prefs", 2);
    assert.equal(await from.inputValue(), "07:30");
    assert.equal(await from.getAttribute("aria-invalid"), null);
    await to.fill("9");
    await to.evaluate((el) => el.blur());
    await waitForCalls(page, "set_notify_prefs", 3);
    assert.equal(await to.inputValue(), "09:00");
    // The same time again sends nothing.
    await to.fill("09");
    await to.press("Enter");
    assert.equal(await to.inputValue(), "09:00");
    assert.deepEqual((await sentPrefs(page)).slice(1), [
      { ...stored, quiet: true, quiet_from: 450 },
      { ...stored, quiet: true, quiet_from: 450, quiet_to: 540 },
    ]);
    await finish();
  },

  async "the notifications section in Arabic reads right to left, its times left to right"({ openPage, out }) {
    const until = Math.floor(Date.now() / 1000) + 86_400 * 400;
    const { page, finish } = await openPage({
      scenario: accountSettings("ar", { answers: { notify_prefs: ok({ ...stored, paused_until: until }) } }),
    });
    const main = await openSettingsSection(page, "ar", "settings.notifications");
    const heading = main.getByRole("heading", { name: ar["settings.notifications"], level: 2 });
    const desktop = main.getByText(ar["settings.desktop"], { exact: true });
    await desktop.waitFor(visible);
    assert.equal(await page.evaluate(() => document.documentElement.dir), "rtl");
    const edge = (locator) =>
      locator.evaluate((el) => {
        const range = document.createRange();
        range.selectNodeContents(el);
        return range.getBoundingClientRect().right;
      });
    const [headingEdge, rowEdge] = [await edge(heading), await edge(desktop)];
    assert.ok(rowEdge < headingEdge, `the row (${rowEdge}) starts inside the card, left of the title (${headingEdge})`);
    assert.ok(headingEdge - rowEdge < 40, `the row (${rowEdge}) lines up at the right with the title (${headingEdge})`);
    // The switch sits at the left end of its row.
    const switchBox = await main.getByRole("switch", { name: ar["settings.desktop"], exact: true }).boundingBox();
    assert.ok(switchBox.x + switchBox.width < rowEdge - 200, "the switch is at the row's far end");
    const from = main.getByLabel(ar["quiet.from"], { exact: true });
    assert.equal(await from.inputValue(), "23:00");
    assert.equal(await from.evaluate((el) => getComputedStyle(el).direction), "ltr");
    // A pause into next year reads with the year, in Arabic, with Latin digits.
    const pauseText = await plainText(
      main.getByRole("group", { name: ar["pause.title"], exact: true }).locator(".settings-row-label"),
    );
    assert.ok(pauseText.startsWith(before(ar["pause.until"])), pauseText);
    assert.match(pauseText, /\d{4}/);
    await main.getByRole("button", { name: ar["pause.resume"], exact: true }).waitFor(visible);
    await painted(page);
    await page.screenshot({ path: join(out, "settings-notifications-ar.png") });
    await from.evaluate((el) => el.scrollIntoView({ block: "center" }));
    await painted(page);
    await page.screenshot({ path: join(out, "settings-notifications-pause-ar.png") });
    await finish();
  },
};

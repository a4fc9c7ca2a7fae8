// The account settings against the stand-in shell: the username dialog's checks, the status's
// end, privacy choices taken back on failure, two-step sign-in on and off, the signed-in
// devices with their sign-out, and the general section's settings and updates.

import assert from "node:assert/strict";
import { join } from "node:path";
import { accountSettings, privacyEveryone, sessions, signedInAs, totpQr } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { noticeShown } from "../notices.mjs";
import { before, openSettingsSection, painted } from "../steps.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
const ok = (value) => [{ ok: value }];
const fail = (code) => ({ error: { code, request_id: null } });

const argsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);

const callCount = (page, name, count) =>
  page.waitForFunction(
    ([command, n]) => window.__fake.calls.filter((c) => c.name === command).length >= n,
    [name, count],
    { timeout: 15_000 },
  );

async function openUsernameDialog(page) {
  const main = await openSettingsSection(page, "en", "settings.profile");
  await main.getByRole("button", { name: en["username.change"], exact: true }).click();
  const dialog = page.getByRole("dialog", { name: en["username.title"] });
  await dialog.waitFor(visible);
  return dialog;
}

const available = { status: "available", reason: null, can_change: true, blocked: null, changeable_at: null };
const taken = { ...available, status: "taken" };

export const cases = {
  async "the username is checked once typing stops, answers are kept per name, and the change is confirmed"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: {
          check_username: [{ ok: available }, { ok: taken }, { ok: available }],
          change_username: ok(signedInAs("en", { username: "nadia" })),
        },
      }),
    });
    const dialog = await openUsernameDialog(page);
    const field = dialog.getByLabel(en["username.field"]);
    const next = dialog.getByRole("button", { name: en["username.next"], exact: true });
    // The field opens on the current name, selected, so typing replaces it.
    assert.equal(await field.inputValue(), "layla");
    await page.keyboard.type(" @Nadia");
    await dialog.getByText(en["username.available"], { exact: true }).waitFor(visible);
    assert.deepEqual(await argsOf(page, "check_username"), [{ username: "nadia" }]);

    await field.fill("nadia.k");
    await dialog.getByText(en["error.user.username_taken"], { exact: true }).waitFor(visible);
    assert.equal(await next.getAttribute("disabled"), "");
    assert.deepEqual(await argsOf(page, "check_username"), [{ username: "nadia" }, { username: "nadia.k" }]);

    // Back to a name already answered: the kept answer shows at once.
    await field.fill("nadia");
    await dialog.getByText(en["username.available"], { exact: true }).waitFor(visible);
    await next.click();
    const confirm = page.getByRole("dialog", { name: en["username.confirmTitle"] });
    await confirm.waitFor(visible);
    await painted(page);
    await page.screenshot({ path: join(out, "settings-username-confirm-en.png") });
    assert.match(await confirm.textContent(), /@nadia.*@layla/s);
    await confirm.getByRole("button", { name: en["username.confirm"], exact: true }).click();
    await confirm.waitFor(gone);
    assert.deepEqual(await argsOf(page, "change_username"), [{ username: "nadia" }]);
    await noticeShown(page, before(en["username.saved"]));
    await page.getByRole("main").getByText("@nadia", { exact: true }).first().waitFor(visible);
    await finish();
  },

  async "a name that fails the local check is never sent to the server"({ openPage }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en", { answers: { check_username: ok(available) } }),
    });
    const dialog = await openUsernameDialog(page);
    const field = dialog.getByLabel(en["username.field"]);
    for (const [typed, hint] of [
      ["ab", "username.hintShort"],
      ["everyone", "username.hintReserved"],
      ["layla h", "username.hintChars"],
      ["a".repeat(16), "username.hintLong"],
    ]) {
      await field.fill(typed);
      await dialog.getByText(en[hint], { exact: true }).waitFor(visible);
      assert.equal(
        await dialog.getByRole("button", { name: en["username.next"], exact: true }).getAttribute("disabled"),
        "",
      );
    }
    assert.deepEqual(await argsOf(page, "check_username"), []);
    await finish();
  },

  async "a check that says the username may not change now blocks the dialog"({ openPage }) {
    const blocks = [
      [
        { ...available, can_change: false, blocked: "too_soon", changeable_at: "2099-01-01T00:00:00Z" },
        before(en["username.blockedSoon"]),
      ],
      [{ ...available, can_change: false, blocked: "locked" }, en["error.user.username_locked"]],
    ];
    for (const [answer, alert] of blocks) {
      const { page, finish } = await openPage({
        scenario: accountSettings("en", { answers: { check_username: ok(answer) } }),
      });
      const dialog = await openUsernameDialog(page);
      const field = dialog.getByLabel(en["username.field"]);
      await field.fill("nadia");
      await dialog.getByText(alert).waitFor(visible);
      assert.equal(await field.getAttribute("disabled"), "", `${answer.blocked}: the field is disabled`);
      assert.equal(
        await dialog.getByRole("button", { name: en["username.next"], exact: true }).getAttribute("disabled"),
        "",
      );
      await finish();
    }
  },

  async "without a username check on the server Continue still reaches the confirm step"({ openPage }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: {
          check_username: [fail("route.not_found")],
          change_username: ok(signedInAs("en", { username: "nadiax" })),
        },
      }),
    });
    const dialog = await openUsernameDialog(page);
    const field = dialog.getByLabel(en["username.field"]);
    await field.fill("nadia");
    await callCount(page, "check_username", 1);
    await dialog.getByText(en["username.rules"], { exact: true }).waitFor(visible);
    // Checking stopped for the dialog: another name goes straight on.
    await field.fill("nadiax");
    await dialog.getByRole("button", { name: en["username.next"], exact: true }).click();
    const confirm = page.getByRole("dialog", { name: en["username.confirmTitle"] });
    await confirm.getByRole("button", { name: en["username.confirm"], exact: true }).click();
    await confirm.waitFor(gone);
    assert.deepEqual(await argsOf(page, "check_username"), [{ username: "nadia" }]);
    assert.deepEqual(await argsOf(page, "change_username"), [{ username: "nadiax" }]);
    await finish();
  },

  async "the person's avatar shows the online dot, a status set for today at 23:30 ends at midnight, and the menu clears it"({
    openPage,
    out,
  }) {
    const leave = { emoji: "🌴", text: en["status.pick.leave"] };
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: {
          set_status: [
            { ok: signedInAs("en", { custom_status: { ...leave, expires_at: "2099-01-01T00:00:00Z" } }) },
            { ok: signedInAs("en", { custom_status: null }) },
          ],
        },
      }),
    });
    await page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);
    const menuButton = page.getByRole("button", { name: en["profile.menu"], exact: true });
    const menu = page.getByRole("menu", { name: en["profile.menu"] });
    // The avatar's online dot follows the live connection.
    const dotShown = (shown) =>
      page.waitForFunction(
        (want) => (document.querySelector(".avatar-button")?.dataset.online === "true") === want,
        shown,
        { timeout: 15_000 },
      );
    await dotShown(true);
    await page.evaluate(() => window.__fake.emit("qz://chat", { kind: "connection", status: "offline" }));
    await dotShown(false);
    await page.evaluate(() => window.__fake.emit("qz://chat", { kind: "connection", status: "online" }));
    await dotShown(true);
    await menuButton.click();
    await menu.getByRole("menuitem", { name: en["status.set"], exact: true }).click();
    const dialog = page.getByRole("dialog", { name: en["status.title"] });
    await dialog.getByRole("button", { name: new RegExp(en["status.pick.leave"]) }).click();
    assert.equal(await dialog.getByLabel(en["status.clearAfter"]).inputValue(), "today");
    await painted(page);
    await page.screenshot({ path: join(out, "settings-status-en.png") });
    // The emoji picker opens from the emoji and closes with Escape, leaving the dialog open.
    await dialog.getByRole("button", { name: before(en["status.emojiChange"]) }).click();
    const picker = dialog.getByRole("dialog", { name: en["emoji.open"] });
    await picker.getByLabel(en["emoji.search"]).waitFor(visible);
    await page.keyboard.press("Escape");
    await picker.waitFor(gone);
    assert.ok(await dialog.isVisible());

    // The page's clock stands at 23:30 today.
    const now = await page.evaluate(() => {
      const at = new Date();
      at.setHours(23, 30, 0, 0);
      const fixed = at.getTime();
      Date.now = () => fixed;
      return fixed;
    });
    await dialog.getByRole("button", { name: en["status.save"], exact: true }).click();
    await dialog.waitFor(gone);
    const [{ status }] = await argsOf(page, "set_status");
    assert.deepEqual({ emoji: status.emoji, text: status.text }, leave);
    assert.equal(Date.parse(status.expires_at) - now, 30 * 60_000, `ends at ${status.expires_at}`);

    await menuButton.click();
    await menu.getByRole("menuitem", { name: en["status.change"], exact: true }).waitFor(visible);
    await menu.getByRole("menuitem", { name: en["status.clear"], exact: true }).click();
    await callCount(page, "set_status", 2);
    assert.deepEqual((await argsOf(page, "set_status"))[1], { status: null });
    await menuButton.click();
    await menu.getByRole("menuitem", { name: en["status.set"], exact: true }).waitFor(visible);
    await finish();
  },

  async "a privacy choice the server refuses goes back, with the error said"({ openPage }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        person: { privacy: privacyEveryone },
        answers: {
          set_privacy: [
            fail("network.offline"),
            { ok: signedInAs("en", { privacy: { ...privacyEveryone, photo: "nobody" } }) },
          ],
        },
      }),
    });
    const main = await openSettingsSection(page, "en", "privacy.title");
    const photo = main.getByLabel(en["privacy.photo"], { exact: true });
    const choose = (value) =>
      photo.evaluate((select, chosen) => {
        select.value = chosen;
        select.dispatchEvent(new Event("change", { bubbles: true }));
      }, value);

    await choose("nobody");
    await page.getByText(en["error.network.offline"], { exact: true }).waitFor(visible);
    await page.waitForFunction(
      () => document.querySelector("#privacy-photo:not([disabled])")?.value === "everyone",
      null,
      {
        timeout: 15_000,
      },
    );

    await choose("nobody");
    await callCount(page, "set_privacy", 2);
    await page.waitForFunction(
      () => document.querySelector("#privacy-photo:not([disabled])")?.value === "nobody",
      null,
      {
        timeout: 15_000,
      },
    );
    assert.deepEqual(await argsOf(page, "set_privacy"), [
      { change: { photo: "nobody" } },
      { change: { photo: "nobody" } },
    ]);
    // Find me offers no "nobody"; the row for messages says what "everyone" means.
    assert.equal(await main.getByLabel(en["privacy.find"], { exact: true }).locator("option").count(), 2);
    await main.getByText(en["privacy.messagesEveryone"], { exact: true }).waitFor(visible);
    await finish();
  },

  async "two-step sign-in turns on with a code, shows the recovery codes, and turns off"({ openPage, out }) {
    const codes = ["k3xq-7pmd", "w9ta-2hce", "f4nr-8ubz", "m6yv-1gsj"];
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: {
          totp_setup: ok({ secret: "JBSWY3DPEHPK3PXP", qr_data_uri: totpQr }),
          totp_enable: [fail("auth.invalid_code"), { ok: codes }],
          totp_disable: ok(null),
        },
      }),
    });
    const main = await openSettingsSection(page, "en", "settings.security");
    await main.getByText(en["security.twoStepOff"], { exact: true }).waitFor(visible);
    await main.getByRole("button", { name: en["security.turnOn"], exact: true }).click();
    const setup = page.getByRole("dialog", { name: en["totp.setupTitle"] });
    const qr = setup.getByRole("img", { name: en["totp.qrAlt"] });
    await qr.waitFor(visible);
    const box = await qr.boundingBox();
    assert.deepEqual([Math.round(box.width), Math.round(box.height)], [168, 168]);
    await setup.getByText("JBSW Y3DP EHPK 3PXP", { exact: true }).waitFor(visible);
    await page.waitForFunction(() => document.querySelector(".totp-qr img")?.complete, null, { timeout: 15_000 });
    await painted(page);
    await setup.screenshot({ path: join(out, "settings-two-step-en.png") });

    // The code is typed into the one input under the six boxes, as a person types it.
    const code = setup.getByLabel(en["totp.step2"]);
    await code.evaluate((el) => el.focus());
    await page.keyboard.type("111111");
    await setup.getByText(en["error.auth.invalid_code"], { exact: true }).waitFor(visible);
    assert.equal(await code.inputValue(), "");
    assert.equal(await code.getAttribute("aria-invalid"), "true");
    await page.keyboard.type("123 456");
    const saved = page.getByRole("dialog", { name: en["totp.codesTitle"] });
    await saved.getByText(codes[3], { exact: true }).waitFor(visible);
    assert.deepEqual(await argsOf(page, "totp_enable"), [{ code: "111111" }, { code: "123456" }]);
    // The codes stay until the person says they are kept.
    await page.keyboard.press("Escape");
    assert.ok(await saved.isVisible());
    await saved.getByRole("button", { name: en["totp.done"], exact: true }).click();
    await saved.waitFor(gone);

    // The native side tells of the account's new state.
    await page.evaluate((auth) => window.__fake.emit("qz://auth", auth), signedInAs("en", { totp_enabled: true }));
    await main.getByText(en["security.twoStepOn"], { exact: true }).waitFor(visible);
    await main.getByRole("button", { name: en["security.turnOff"], exact: true }).click();
    const off = page.getByRole("dialog", { name: en["totp.disableTitle"] });
    await off.getByLabel(en["totp.password"], { exact: true }).fill(" pass word ");
    await off.getByLabel(en["totp.code"], { exact: true }).evaluate((el) => el.focus());
    await page.keyboard.type("654321");
    await off.waitFor(gone);
    assert.deepEqual(await argsOf(page, "totp_disable"), [{ password: " pass word ", code: "654321" }]);
    await finish();
  },

  async "the two-step dialog in Arabic reads right to left with its key left to right"({ openPage, out }) {
    const ar = texts.ar;
    const { page, finish } = await openPage({
      scenario: accountSettings("ar", {
        answers: { totp_setup: ok({ secret: "JBSWY3DPEHPK3PXP", qr_data_uri: totpQr }) },
      }),
    });
    const main = await openSettingsSection(page, "ar", "settings.security");
    await main.getByRole("button", { name: ar["security.turnOn"], exact: true }).click();
    const setup = page.getByRole("dialog", { name: ar["totp.setupTitle"] });
    await setup.getByRole("img", { name: ar["totp.qrAlt"] }).waitFor(visible);
    await page.waitForFunction(() => document.querySelector(".totp-qr img")?.complete, null, { timeout: 15_000 });
    const key = setup.getByText("JBSW Y3DP EHPK 3PXP", { exact: true });
    assert.equal(await key.evaluate((el) => getComputedStyle(el).direction), "ltr");
    assert.equal(await setup.evaluate((el) => getComputedStyle(el).direction), "rtl");
    const rightEdge = (locator) =>
      locator.evaluate((el) => {
        const range = document.createRange();
        range.selectNodeContents(el);
        return range.getBoundingClientRect().right;
      });
    const title = await rightEdge(setup.getByRole("heading", { name: ar["totp.setupTitle"] }));
    const step = await rightEdge(setup.getByText(ar["totp.step1"], { exact: true }));
    assert.ok(Math.abs(title - step) <= 2, `the title ends at ${title}, the first step at ${step}`);
    await painted(page);
    await setup.screenshot({ path: join(out, "settings-two-step-ar.png") });
    await finish();
  },

  async "signed-in devices list this computer first, then the newest, and another one signs out"({ openPage, out }) {
    const phone = sessions[2];
    const variants = [
      // The encryption devices cannot be read yet: none holds encrypted chats.
      { devices: [fail("client.unavailable")], keyed: false },
      {
        devices: ok([
          {
            device_id: phone.device.id,
            name: "Phone",
            platform: "android",
            app_version: "2.1.0",
            created_at: "2026-02-01T08:00:00Z",
            last_used_at: "2026-05-19T08:00:00Z",
            current: false,
            signed_in: true,
          },
        ]),
        keyed: true,
      },
    ];
    for (const { devices, keyed } of variants) {
      const { page, finish } = await openPage({
        scenario: accountSettings("en", {
          answers: {
            security_sessions: [{ ok: sessions }, { ok: sessions.filter((s) => s.id !== phone.id) }],
            e2e_my_devices: devices,
            security_revoke: ok(null),
          },
        }),
      });
      const main = await openSettingsSection(page, "en", "settings.security");
      const list = main.getByRole("list", { name: en["security.devices"] });
      const rows = list.getByRole("listitem");
      await rows.first().waitFor(visible);
      const names = [];
      for (let i = 0; i < (await rows.count()); i += 1)
        names.push(await rows.nth(i).locator(".settings-row-label").textContent());
      assert.deepEqual(
        names.map((n) => n.replace(en["security.thisDevice"], "").replace(en["security.encryptedTag"], "")),
        ["Work desktop", "Phone", "Old laptop"],
      );
      assert.ok(names[0].includes(en["security.thisDevice"]));
      assert.equal(await rows.first().getByRole("button").count(), 0, "this computer has no sign-out");
      assert.equal(names[1].includes(en["security.encryptedTag"]), keyed);
      await painted(page);
      await page.screenshot({ path: join(out, `settings-devices-${keyed ? "keyed" : "plain"}.png`) });

      await rows.nth(1).getByRole("button", { name: en["security.signOutDevice"], exact: true }).click();
      const confirm = page.getByRole("dialog");
      await confirm
        .getByText(en[keyed ? "security.signOutKeyedBody" : "security.signOutDeviceBody"], { exact: true })
        .waitFor(visible);
      assert.ok((await confirm.getByRole("heading").textContent()).includes("Phone"));
      await confirm.getByRole("button", { name: en["security.signOutDevice"], exact: true }).click();
      await confirm.waitFor(gone);
      assert.deepEqual(await argsOf(page, "security_revoke"), [{ sessionId: phone.id }]);
      await list.getByText("Phone", { exact: true }).waitFor(gone);
      assert.equal(await rows.count(), 2);
      await finish();
    }
  },

  async "the profile saves a trimmed name and a checked phone, and a wrong password deletes nothing"({ openPage }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: {
          set_display_name: ok(signedInAs("en", { display_name: "Layla H." })),
          set_phone: ok(signedInAs("en", { phone: "٠٠٩٦٤٧٥٠١٢٣٤٥٦٧" })),
          delete_account: [fail("password.current_wrong")],
        },
      }),
    });
    const main = await openSettingsSection(page, "en", "settings.profile");
    const name = main.getByLabel(en["settings.displayName"], { exact: true });
    const saves = main.getByRole("button", { name: en["settings.save"], exact: true });
    assert.equal(await saves.first().getAttribute("disabled"), "", "an unchanged name cannot be saved");
    await name.fill("  Layla H.  ");
    await saves.first().click();
    await callCount(page, "set_display_name", 1);
    assert.deepEqual(await argsOf(page, "set_display_name"), [{ name: "Layla H." }]);
    await main.getByText("Layla H.", { exact: true }).waitFor(visible);

    const phone = main.getByLabel(en["settings.phone"], { exact: true });
    await phone.fill("+964 750 CALL");
    await saves.nth(1).click();
    await main.getByText(en["error.user.phone_invalid"], { exact: true }).waitFor(visible);
    assert.deepEqual(await argsOf(page, "set_phone"), []);
    await phone.fill(" ٠٠٩٦٤٧٥٠١٢٣٤٥٦٧ ");
    await saves.nth(1).click();
    await callCount(page, "set_phone", 1);
    assert.deepEqual(await argsOf(page, "set_phone"), [{ phone: "٠٠٩٦٤٧٥٠١٢٣٤٥٦٧" }]);

    await page
      .getByRole("navigation", { name: en["settings.title"] })
      .getByRole("button", { name: en["settings.account"], exact: true })
      .click();
    await main.getByRole("button", { name: en["deleteAccount.button"], exact: true }).click();
    const dialog = page.getByRole("dialog", { name: en["deleteAccount.dialogTitle"] });
    const password = dialog.getByLabel(en["deleteAccount.password"], { exact: true });
    await password.fill("not my password");
    await dialog.getByRole("button", { name: en["deleteAccount.confirm"], exact: true }).click();
    await dialog.getByText(en["error.password.current_wrong"], { exact: true }).waitFor(visible);
    assert.equal(await password.inputValue(), "");
    assert.equal(await password.getAttribute("aria-invalid"), "true");
    assert.deepEqual(await argsOf(page, "delete_account"), [{ password: "not my password" }]);
    await finish();
  },

  async "an administrator's change of the username shows a banner until it is dismissed"({ openPage }) {
    const person = { id: "aaaaaaaa-0000-4000-8000-000000000001", username: "layla.h" };
    const notice = JSON.stringify({ userId: person.id, username: person.username });
    // Kept for an older name, the notice says nothing.
    const stale = await openPage({
      scenario: accountSettings("en"),
      settings: { "qz.usernameNotice": notice },
    });
    await stale.page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);
    assert.equal(await stale.page.getByText(before(en["username.adminChanged"])).count(), 0);
    await stale.finish();

    const { page, finish } = await openPage({
      scenario: accountSettings("en", { person }),
      settings: { "qz.usernameNotice": notice },
    });
    const text = page.getByText(before(en["username.adminChanged"]));
    await text.waitFor(visible);
    assert.ok((await text.textContent()).includes("@layla.h"));
    await page.getByRole("button", { name: en["username.dismiss"], exact: true }).click();
    await text.waitFor(gone);
    assert.equal(await page.evaluate(() => localStorage.getItem("qz.usernameNotice")), null);
    await finish();
  },

  async "the profile in Arabic lines up at the right with the username left to right"({ openPage, out }) {
    const ar = texts.ar;
    const { page, finish } = await openPage({ scenario: accountSettings("ar") });
    const main = await openSettingsSection(page, "ar", "settings.profile");
    const card = main.locator(".profile-card");
    const username = card.getByText("@layla", { exact: true });
    await username.waitFor(visible);
    assert.equal(await username.evaluate((el) => getComputedStyle(el).direction), "ltr");
    const right = (locator) => locator.evaluate((el) => el.getBoundingClientRect().right);
    const avatar = await right(card.locator(".avatar"));
    const name = await right(card.getByText("Layla Hassan", { exact: true }));
    assert.ok(avatar > name, `the avatar (${avatar}) stands right of the name (${name})`);
    const edge = (locator) =>
      locator.evaluate((el) => {
        const range = document.createRange();
        range.selectNodeContents(el);
        return range.getBoundingClientRect().right;
      });
    const [nameEdge, usernameEdge] = [
      await edge(card.getByText("Layla Hassan", { exact: true })),
      await edge(username),
    ];
    assert.ok(Math.abs(nameEdge - usernameEdge) <= 2, `the name ends at ${nameEdge}, the username at ${usernameEdge}`);
    await main.getByText(ar["username.rowNote"], { exact: true }).waitFor(visible);
    await painted(page);
    await page.screenshot({ path: join(out, "settings-profile-ar.png") });
    await finish();
  },

  async "a general setting shows at once, is sent whole, and goes back when the program refuses it"({ openPage }) {
    const prefs = { open_at_login: false, start_hidden: false, tray: true, kept_by_the_program: 7 };
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: { general_prefs: ok(prefs), set_general_prefs: [fail("client.storage"), { ok: null }] },
      }),
    });
    const main = await openSettingsSection(page, "en", "settings.general");
    const atLogin = main.getByRole("switch", { name: en["general.atLogin"], exact: true });
    const hidden = main.getByRole("switch", { name: en["general.hidden"], exact: true });
    assert.equal(await hidden.getAttribute("disabled"), "", "starting hidden needs opening at login");
    await main.getByText(before(en["general.closeTray"])).waitFor(visible);

    await atLogin.click();
    await page.getByText(en["general.failed"], { exact: true }).waitFor(visible);
    await page.waitForFunction(
      () => document.querySelector("[role='switch']")?.getAttribute("aria-checked") === "false",
      null,
      {
        timeout: 15_000,
      },
    );
    await atLogin.click();
    await callCount(page, "set_general_prefs", 2);
    assert.equal(await atLogin.getAttribute("aria-checked"), "true");
    assert.equal(await hidden.getAttribute("disabled"), null);
    const sent = (await argsOf(page, "set_general_prefs")).map((args) => args.prefs);
    assert.deepEqual(sent, [
      { ...prefs, open_at_login: true },
      { ...prefs, open_at_login: true },
    ]);
    await finish();
  },

  async "the updates row says how the last check went, checks again, and restarts into a ready update"({
    openPage,
    out,
  }) {
    const current = { current: "0.5.0", version: null, critical: false, below: false };
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: {
          general_prefs: ok({ open_at_login: true, start_hidden: false, tray: true }),
          // The first is the check ten seconds after start.
          update_check: [
            fail("network.offline"),
            { held: true, ok: current },
            { ok: { ...current, version: "0.6.0" } },
          ],
        },
      }),
    });
    const main = await openSettingsSection(page, "en", "settings.general");
    await main.getByRole("heading", { name: en["update.title"], level: 3 }).waitFor(visible);
    const check = main.getByRole("button", { name: en["update.check"], exact: true });
    await callCount(page, "update_check", 1);
    await main.getByText(en["update.failed"], { exact: true }).waitFor(visible);

    await check.click();
    await main.getByText(en["update.checking"], { exact: true }).waitFor(visible);
    assert.equal(await check.getAttribute("disabled"), "");
    await page.evaluate(() => window.__fake.release("update_check"));
    const latest = main.getByText(before(en["update.latest"]));
    await latest.waitFor(visible);
    assert.match(await latest.textContent(), /\d{1,2}:\d{2}/);
    await main.getByText("0.5.0", { exact: true }).waitFor(visible);
    assert.equal(await check.getAttribute("disabled"), null);
    await painted(page);
    await page.screenshot({ path: join(out, "settings-general-updates-en.png") });

    await check.click();
    const status = main.getByRole("status");
    await page.waitForFunction(
      (start) => document.querySelector("main [role='status']")?.textContent.startsWith(start),
      before(en["update.readyVersion"]),
      { timeout: 15_000 },
    );
    assert.ok((await status.textContent()).includes("0.6.0"));
    await check.waitFor(gone);
    await main.getByRole("button", { name: en["update.restart"], exact: true }).click();
    await callCount(page, "update_restart", 1);
    await finish();
  },
};

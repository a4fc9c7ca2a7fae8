// The invitation codes in the account settings: the allowance, a new code copied and the list
// asked again, a code taken back, and the block hidden where the server has no invitations.

import assert from "node:assert/strict";
import { join } from "node:path";
import { accountSettings, omar } from "../scenarios.mjs";
import { fill, texts } from "../texts.mjs";
import { callsOf, waitForCalls } from "../calls.mjs";
import { noticeShown } from "../notices.mjs";

const visible = { state: "visible", timeout: 15_000 };
const fail = (code) => ({ error: { code, request_id: null } });

const code = (name, usedBy = null) => ({
  code: name,
  created_at: "2026-05-01T09:00:00Z",
  used_at: usedBy ? "2026-05-03T09:00:00Z" : null,
  used_by: usedBy && { id: usedBy.id, username: "omar", display_name: usedBy.name },
});
const invites = (left, codes, frozen = false) => ({ ok: { left, frozen, codes } });

async function openAccount(page, t) {
  await page.getByRole("heading", { name: t["shell.chats"], level: 1 }).waitFor(visible);
  await page.keyboard.press("Control+,");
  await page
    .getByRole("navigation", { name: t["settings.title"] })
    .getByRole("button", { name: t["settings.account"], exact: true })
    .click();
  const main = page.getByRole("main");
  await main.getByRole("heading", { name: t["settings.account"], level: 2 }).waitFor(visible);
  return main;
}

// What the page copies goes to a list the case reads, in either engine.
const catchCopies = (page) =>
  page.evaluate(() => {
    window.__copied = [];
    Object.defineProperty(navigator, "clipboard", {
      configurable: true,
      value: { writeText: async (value) => void window.__copied.push(value) },
    });
  });

const codeRow = (main, n) => main.locator(".invite-row").nth(n);

export const cases = {
  async "a new invite is copied and the list asked again; an unused code is taken back"({ openPage, out }) {
    const en = texts.en;
    const { page, finish } = await openPage({
      scenario: accountSettings("en", {
        answers: {
          my_invites: [
            invites(2, [code("K7Q2-PLMX", omar), code("ZX41-TTRE")]),
            invites(1, [code("NEW1-CODE"), code("K7Q2-PLMX", omar), code("ZX41-TTRE")]),
            invites(1, [code("NEW1-CODE"), code("K7Q2-PLMX", omar)]),
          ],
          create_invite: [{ ok: code("NEW1-CODE") }],
          revoke_invite: [{ ok: null }],
        },
      }),
    });
    const main = await openAccount(page, en);
    await catchCopies(page);
    await main.getByText(fill(en["invites.left"], { count: 2 }), { exact: true }).waitFor(visible);
    // A used code says who used it and offers nothing.
    const used = codeRow(main, 0);
    await used.getByText(omar.name).waitFor(visible);
    assert.equal(await used.getByRole("button").count(), 0);
    await page.screenshot({ path: join(out, "settings-invites-en.png") });

    await main.getByRole("button", { name: en["invites.new"], exact: true }).click();
    await noticeShown(page, en["invites.copied"], { exact: true });
    assert.deepEqual(await page.evaluate(() => window.__copied), ["NEW1-CODE"]);
    await main.getByText(fill(en["invites.left"], { count: 1 }), { exact: true }).waitFor(visible);
    assert.equal((await callsOf(page, "my_invites")).length, 2);

    await codeRow(main, 2).getByRole("button", { name: en["invites.revoke"], exact: true }).click();
    await waitForCalls(page, "my_invites", 3);
    assert.deepEqual(await callsOf(page, "revoke_invite"), [{ code: "ZX41-TTRE" }]);
    await main.getByText("ZX41-TTRE").waitFor({ state: "detached", timeout: 15_000 });
    await finish();
  },

  async "the invites block shows only what the server's answer allows"({ openPage }) {
    const en = texts.en;
    const rows = [
      { answer: fail("route.not_found"), shows: null },
      { answer: fail("signup.unavailable"), shows: null },
      { answer: invites(0, []), shows: null },
      { answer: fail("network.offline"), shows: en["error.network.offline"] },
      { answer: invites(0, [], true), shows: en["invites.frozen"], creates: false },
      { answer: invites(0, [code("..")]), shows: fill(en["invites.left"], { count: 0 }), creates: false, bad: true },
    ];
    for (const { answer, shows, creates, bad } of rows) {
      const { page, finish } = await openPage({
        scenario: accountSettings("en", { answers: { my_invites: [answer] } }),
      });
      const main = await openAccount(page, en);
      await waitForCalls(page, "my_invites", 1);
      const title = main.getByRole("heading", { name: en["invites.title"], level: 3 });
      if (shows === null) {
        // The section below the block has drawn, so the block had its chance.
        await main.getByRole("heading", { name: en["deleteAccount.title"], level: 3 }).waitFor(visible);
        assert.equal(await title.count(), 0, JSON.stringify(answer));
      } else {
        await main.getByText(shows, { exact: true }).waitFor(visible);
      }
      if (creates === false) {
        const create = main.getByRole("button", { name: en["invites.new"], exact: true });
        assert.equal(await create.getAttribute("disabled"), "", "no new code when none can be made");
      }
      if (bad) {
        // A code that cannot name itself is refused with its text, and nothing is sent.
        await codeRow(main, 0).getByRole("button", { name: en["invites.revoke"], exact: true }).click();
        await page.getByText(en["error.invites.invalid"], { exact: true }).waitFor(visible);
        assert.deepEqual(await callsOf(page, "revoke_invite"), []);
      }
      await finish();
    }
  },

  async "the invites in Arabic line up at the right with the codes left to right"({ openPage, out }) {
    const ar = texts.ar;
    const { page, finish } = await openPage({
      scenario: accountSettings("ar", {
        answers: { my_invites: [invites(2, [code("K7Q2-PLMX", omar), code("ZX41-TTRE")])] },
      }),
      settings: { "qz.lang": "ar" },
    });
    const main = await openAccount(page, ar);
    const left = main.getByText(fill(ar["invites.left"], { count: 2 }), { exact: true });
    await left.waitFor(visible);
    const codeText = main.getByText("ZX41-TTRE", { exact: true });
    assert.equal(await codeText.getAttribute("dir"), "ltr");
    const [row, box] = [await codeRow(main, 1).boundingBox(), await codeText.boundingBox()];
    assert.ok(box.x - row.x > row.width / 2, "the code starts at the right");
    await page.screenshot({ path: join(out, "settings-invites-ar.png") });
    await finish();
  },
};

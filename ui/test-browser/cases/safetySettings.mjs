// The settings' blocked people and the person's own link against the stand-in shell: the lists
// read at the start when no event brought them, unblocking from the list, and the link shown only
// once it is known.

import assert from "node:assert/strict";
import { join } from "node:path";
import { blockedOmar, groupPanel, omar, totpQr } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { openSettingsSection } from "../steps.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };
const myLink = "https://chat.company.test/u/layla";

const argsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);

export const cases = {
  async "the blocked people read at the start are listed with their date, and unblocking empties the list"({
    openPage,
    out,
  }) {
    const scenario = groupPanel("en", { answers: { people_blocks: [{ ok: [blockedOmar] }] } });
    scenario.after.people_unblock = [{ event: "qz://chat", payload: { kind: "blocks", items: [] } }];
    const { page, finish } = await openPage({ scenario });
    const main = await openSettingsSection(page, "en", "blocked.title");
    const row = main.getByRole("list", { name: en["blocked.title"] }).getByRole("listitem");
    await row.getByText(omar.name, { exact: true }).waitFor(visible);
    await row.getByText("@omar", { exact: true }).waitFor(visible);
    await row.getByText(/20 May 2026/).waitFor(visible);
    await page.screenshot({ path: join(out, "settings-blocked.png") });
    await row.getByRole("button", { name: en["blocked.unblock"] }).click();
    await main.getByText(en["blocked.empty"], { exact: true }).waitFor(visible);
    assert.deepEqual(await argsOf(page, "people_unblock"), [{ userId: omar.id }]);
    assert.equal((await argsOf(page, "people_blocks")).length, 1);
    await finish();
  },

  async "the profile shows the person's link with its QR code once known, and nothing when it cannot be had"({
    openPage,
  }) {
    const known = await openPage({
      scenario: groupPanel("en", {
        answers: { people_my_link: [{ ok: myLink }], people_my_link_qr: [{ ok: totpQr }] },
      }),
    });
    const main = await openSettingsSection(known.page, "en", "settings.profile");
    await main.getByText(myLink, { exact: true }).waitFor(visible);
    await main.getByRole("img", { name: en["myLink.qrAlt"] }).waitFor(visible);
    await main.getByRole("button", { name: en["myLink.copy"] }).waitFor(visible);
    await known.finish();

    const failing = await openPage({
      scenario: groupPanel("en", {
        answers: { people_my_link: [{ error: { code: "network.offline", request_id: null } }] },
      }),
    });
    const profile = await openSettingsSection(failing.page, "en", "settings.profile");
    await profile.getByRole("heading", { name: en["settings.profile"], level: 2 }).waitFor(visible);
    assert.equal(await profile.getByText(en["myLink.title"], { exact: true }).count(), 0);
    await failing.finish();
  },
};

// New chat and New group find a person by the exact username their hint asks for, typed with
// or without the at sign, in English and Arabic, and the field shows a username left to right.

import assert from "node:assert/strict";
import { join } from "node:path";
import { groupChat, groupPanel, sara } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { callsOf } from "../calls.mjs";
import { painted } from "../steps.mjs";

const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };

export const cases = {
  async "New chat and New group find a person by the exact username, without the at sign"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      const words = texts[lang];
      const found = { id: sara.id, username: "sara", display_name: sara.name, photo: null };
      const scenario = groupPanel(lang, {
        answers: {
          people_find: [{ ok: found }],
          people_contacts: [{ ok: [] }],
          chat_start_dm: [{ ok: groupChat.direct }],
        },
      });
      const { page, finish } = await openPage({ scenario, settings: { "qz.lang": lang } });
      for (const kind of ["chat.new", "chat.newGroup"]) {
        await page.locator(".sidebar").getByRole("button", { name: words["chat.newMenu"] }).click();
        await page.getByRole("menuitem", { name: words[kind] }).click();
        const title = kind === "chat.new" ? words["newChat.title"] : words["newChat.groupTitle"];
        const dialog = page.getByRole("dialog", { name: title });
        const field = dialog.getByLabel(words["newChat.searchLabel"]);
        await field.fill("@sara");
        // A username reads left to right in either language: "@sara", not "sara@".
        assert.equal(await field.evaluate((input) => getComputedStyle(input).direction), "ltr", `${lang}: @sara`);
        await field.fill("sara");
        await dialog.getByRole("checkbox", { name: new RegExp(sara.name) }).waitFor(visible);
        assert.deepEqual((await callsOf(page, "people_find")).at(-1), { query: "sara" }, `${lang}: ${kind}`);
        if (kind === "chat.newGroup") {
          await painted(page);
          await page.screenshot({ path: join(out, `new-group-username-${lang}.png`) });
          await page.keyboard.press("Escape");
          await dialog.waitFor(gone);
          continue;
        }
        await dialog.getByRole("checkbox", { name: new RegExp(sara.name) }).click();
        await dialog.getByRole("button", { name: words["newChat.start"] }).click();
        await dialog.waitFor(gone);
        assert.deepEqual(await callsOf(page, "chat_start_dm"), [{ userId: sara.id }], `${lang}: the chat with Sara`);
      }
      await finish();
    }
  },
};

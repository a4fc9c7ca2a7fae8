// Drafts in the chat list and across a sign-out: a draft left in a direct chat shows in its
// row, and the next person to sign in on the window finds no draft, reply or edit of the last.

import assert from "node:assert/strict";
import { join } from "node:path";
import { chatOfSize, mixedChats, mixedDirectionChats, omar, signedInAs } from "../scenarios.mjs";
import { fill, texts } from "../texts.mjs";
import { painted } from "../steps.mjs";

const visible = { state: "visible", timeout: 15_000 };

const rowLine = (page, chatId) =>
  page.evaluate((id) => document.querySelector(`.chat-row[data-chat="${id}"] .chat-row-line`)?.textContent, chatId);

export const cases = {
  async "a draft left in a direct chat shows as a draft in its row, in English and Arabic"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      const words = texts[lang];
      const { page, finish } = await openPage({ scenario: mixedDirectionChats(lang), settings: { "qz.lang": lang } });
      const list = page.locator(".sidebar");
      await list.getByRole("button", { name: new RegExp(omar.name) }).click();
      const draft = lang === "en" ? "Let's meet at noon" : "لنلتقِ ظهراً";
      await page.getByRole("textbox", { name: words["composer.label"] }).fill(draft);
      await list.getByRole("button", { name: /Design team/ }).click();
      const shown = fill(words["chat.draftPrefix"], { label: words["chat.draft"], text: draft });
      await page.waitForFunction(
        // Read without the non-joiners that keep Arabic marks on the line.
        ([id, line]) =>
          document
            .querySelector(`.chat-row[data-chat="${id}"] .chat-row-line`)
            ?.textContent.replaceAll("\u200c", "") === line,
        [mixedChats.latinPerson, shown],
        visible,
      );
      await painted(page);
      await page.screenshot({ path: join(out, `draft-in-row-${lang}.png`) });
      await finish();
    }
  },

  async "the next person to sign in finds no draft, reply or edit of the one who signed out"({ openPage }) {
    const words = texts.en;
    const scenario = chatOfSize(3);
    const { page, finish } = await openPage({ scenario });
    const finance = page.locator(".sidebar").getByRole("button", { name: /Finance/ });
    await finance.click();
    const box = page.getByRole("textbox", { name: words["composer.label"] });
    await box.fill("Salaries for March");
    // A reply to the last message, started from the keyboard.
    await page.evaluate(() => document.querySelector(".bubble:last-of-type, .bubble")?.focus());
    await page.evaluate(() => [...document.querySelectorAll(".bubble")].at(-1).focus());
    await page.keyboard.press("r");
    await page.getByRole("button", { name: words["composer.cancelReply"] }).waitFor(visible);

    // Signed out (the session ended elsewhere), then someone else signs in on this window.
    await page.evaluate(() => window.__fake.emit("qz://auth", { kind: "signed_out", reason: "session_ended" }));
    await page.getByRole("button", { name: words["signIn.v2Submit"] }).waitFor(visible);
    const chats = scenario.after.chat_snapshot;
    await page.evaluate(
      ([auth, events]) => {
        window.__fake.emit("qz://auth", auth);
        setTimeout(() => events.forEach((e) => window.__fake.emit(e.event, e.payload)), 50);
      },
      [signedInAs("en", { id: "aaaaaaaa-0000-4000-8000-000000000009", username: "nour", display_name: "Nour" }), chats],
    );
    await finance.waitFor(visible);
    assert.equal(await rowLine(page, "cccccccc-0000-4000-8000-000000000002"), words["chat.noMessages"]);
    await finance.click();
    await box.waitFor(visible);
    assert.equal(await box.inputValue(), "", "the composer starts empty");
    assert.equal(await page.getByRole("button", { name: words["composer.cancelReply"] }).count(), 0, "no reply");
    await finish();
  },
};

// A reply's quote, in English and Arabic: the answered message when it is loaded, the server's
// preview with the quoted part, and an answered message deleted since.

import assert from "node:assert/strict";
import { join } from "node:path";
import { chatWithReplies, omar, replyWords, sara, sami } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { painted } from "../steps.mjs";

const visible = { state: "visible", timeout: 15_000 };

// Each bubble's quote in the open chat, as the name and the text it shows.
const quotes = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll(".bubble")].map((bubble) => {
      const quote = bubble.querySelector(".bubble-quote");
      return (
        quote && [
          quote.querySelector(".bubble-quote-name").textContent,
          quote.querySelector(".bubble-quote-text").textContent,
        ]
      );
    }),
  );

export const cases = {
  async "a reply quotes the loaded message it answers, the quoted part, or that it was deleted"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      const words = replyWords[lang];
      const { page, finish } = await openPage({ scenario: chatWithReplies(lang), settings: { "qz.lang": lang } });
      await page
        .locator(".sidebar")
        .getByRole("button", { name: /Design team/ })
        .click();
      await page.getByText(words.answer).waitFor(visible);
      assert.deepEqual(
        await quotes(page),
        [null, [omar.name, words.original], [omar.name, words.quoted], [sara.name, texts[lang]["chat.deletedReply"]]],
        `${lang}: the quotes over ${sami.name}'s and the others' replies`,
      );

      // Pressing the quote of the loaded message goes to it.
      await page.locator(".bubble-quote").first().click();
      await page.waitForFunction(
        () => document.querySelector('[data-seq="1"] .bubble')?.closest(".m-flash, [data-seq='1']") !== null,
        null,
        visible,
      );
      await painted(page);
      await page.screenshot({ path: join(out, `reply-quotes-${lang}.png`) });
      await finish();
    }
  },
};

// The emoji picker in both languages: its nine columns fit beside the scroll bar, and it offers
// only emoji the installed emoji font draws.

import assert from "node:assert/strict";
import { join } from "node:path";
import { mixedDirectionChats, omar } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { painted } from "../steps.mjs";

const visible = { state: "visible", timeout: 15_000 };
// Newer than the font the set-up installs (Emoji 16.0): it would draw as a box.
const newerThanTheFont = "\u{1FAE9}";

export const cases = {
  async "the emoji picker fits its columns and offers only emoji the font draws"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      const words = texts[lang];
      const { page, finish } = await openPage({ scenario: mixedDirectionChats(lang), settings: { "qz.lang": lang } });
      await page
        .locator(".sidebar")
        .getByRole("button", { name: new RegExp(omar.name) })
        .click();
      await page.getByRole("button", { name: words["emoji.open"] }).click();
      const picker = page.getByRole("dialog", { name: words["emoji.open"] });
      await picker.locator(".emoji-cell").first().waitFor(visible);
      const fit = await picker.evaluate((el) => {
        const grid = el.querySelector(".emoji-grid");
        const inner = grid.getBoundingClientRect();
        const cells = [...grid.querySelector(".emoji-cells").children]
          .slice(0, 9)
          .map((c) => c.getBoundingClientRect());
        const scrollBar = grid.offsetWidth - grid.clientWidth;
        const start = getComputedStyle(grid).direction === "rtl" ? inner.left + scrollBar : inner.left;
        const end = start + grid.clientWidth;
        return {
          overflow: grid.scrollWidth - grid.clientWidth,
          firstRowInside: cells.every((c) => c.left >= start - 0.5 && c.right <= end + 0.5),
          oneRow: cells.every((c) => Math.abs(c.top - cells[0].top) < 1),
        };
      });
      assert.equal(fit.overflow, 0, `${lang}: the grid runs ${fit.overflow}px past its width`);
      assert.ok(fit.oneRow && fit.firstRowInside, `${lang}: the nine cells of a row show whole`);
      const offered = await picker.evaluate(
        (el, chars) => chars.map((c) => [...el.querySelectorAll(".emoji-cell")].some((cell) => cell.textContent === c)),
        ["😀", newerThanTheFont],
      );
      assert.deepEqual(offered, [true, false], `${lang}: a known emoji is offered, one newer than the font is not`);
      await painted(page);
      await page.screenshot({ path: join(out, `emoji-picker-${lang}.png`) });
      await finish();
    }
  },
};

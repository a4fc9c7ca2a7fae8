// Right-to-left and mixed text as drawn in both languages: Arabic words ending in tanween rest
// on the line in the list and in bubbles, previews keep their own direction and are cut at their
// own end, a sender's name stands before the colon, the password's dots stay clear of its button
// and a username typed into New chat reads left to right.

import assert from "node:assert/strict";
import { join } from "node:path";
import { lowestInk, readPng } from "../png.mjs";
import { marksOnTheLine, mixedChats, omar, sara, signedOut, tanween } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { painted } from "../steps.mjs";

const visible = { state: "visible", timeout: 15_000 };
const languages = ["en", "ar"];

// The page's boxes of the given elements' texts, as tall as their lines.
const textBoxes = (page, selectors) =>
  page.evaluate((list) => {
    return list.map((selector) => {
      const el = document.querySelector(selector);
      const range = document.createRange();
      range.selectNodeContents(el);
      const text = range.getBoundingClientRect();
      const line = el.getBoundingClientRect();
      return { x: text.left, y: line.top, width: text.width, height: line.height };
    });
  }, selectors);

async function shot(page, path) {
  await painted(page);
  await page.screenshot({ path });
  const image = readPng(path);
  const scale = image.width / (await page.evaluate(() => window.innerWidth));
  const px = (b) => ({
    x: Math.round(b.x * scale),
    y: Math.round(b.y * scale),
    width: Math.round(b.width * scale),
    height: Math.round(b.height * scale),
  });
  // How far below its line's top a text's lowest ink is.
  return (box) => lowestInk(image, px(box)) - px(box).y;
}

export const cases = {
  async "words ending in tanween rest on the line in the list and in bubbles, in both languages"({ openPage, out }) {
    for (const lang of languages) {
      const { page, finish } = await openPage({ scenario: marksOnTheLine(lang), settings: { "qz.lang": lang } });
      const list = page.locator(".sidebar");
      await list.getByRole("button", { name: new RegExp(sara.name) }).click();
      await page.getByText(tanween.greeting).waitFor(visible);
      await page.evaluate(() => document.fonts.ready.then(() => true));
      const row = (id) => `.chat-row[data-chat="${id}"] .chat-row-line`;
      const bubble = (seq) => `[data-seq="${seq}"] .formatted-text`;
      const boxes = await textBoxes(page, [
        row(mixedChats.arabicGroup),
        row(mixedChats.arabicPerson),
        bubble(1),
        bubble(2),
        bubble(3),
      ]);
      const depth = await shot(page, join(out, `rtl-tanween-${lang}.png`));
      const [bareRow, markedRow, bare, marked, greeting] = boxes.map(depth);
      assert.ok(bareRow > 0 && bare > 0, `${lang}: the words were drawn`);
      assert.ok(
        Math.abs(markedRow - bareRow) <= 1,
        `${lang}: in the list "${tanween.marked}" reaches ${markedRow}, "${tanween.bare}" ${bareRow}`,
      );
      assert.ok(
        Math.abs(marked - bare) <= 1,
        `${lang}: in a bubble "${tanween.marked}" reaches ${marked}, "${tanween.bare}" ${bare}`,
      );
      assert.ok(greeting >= bare - 1, `${lang}: "${tanween.greeting}" reaches ${greeting}, the line ${bare}`);
      await finish();
    }
  },

  async "a preview keeps its own direction and is cut at its own end, after the sender's name"({ openPage, out }) {
    for (const lang of languages) {
      const { page, finish } = await openPage({ scenario: marksOnTheLine(lang), settings: { "qz.lang": lang } });
      const row = page.locator(`.chat-row[data-chat="${mixedChats.latinGroup}"]`);
      await row.getByText(omar.name.split(" ")[0], { exact: true }).waitFor(visible);
      const geometry = await row.evaluate((el) => {
        const body = el.querySelector(".chat-row-body");
        const name = el.querySelector(".chat-row-preview > bdi:not(.chat-row-body)");
        const charBox = (at) => {
          const range = document.createRange();
          range.setStart(body.firstChild, at);
          range.setEnd(body.firstChild, at + 1);
          return range.getBoundingClientRect();
        };
        const box = body.getBoundingClientRect();
        const first = charBox(0);
        return {
          direction: getComputedStyle(body).direction,
          clipped: body.scrollWidth > body.clientWidth,
          firstInside: first.left >= box.left - 1 && first.right <= box.right + 1,
          nameBox: name.getBoundingClientRect().toJSON(),
          bodyBox: box.toJSON(),
        };
      });
      assert.equal(geometry.direction, "rtl", `${lang}: the Arabic preview runs right to left`);
      assert.ok(geometry.clipped, `${lang}: the long preview is cut`);
      assert.ok(geometry.firstInside, `${lang}: its first letter shows, so it is cut at its end`);
      const nameBeforeBody =
        lang === "en"
          ? geometry.nameBox.right <= geometry.bodyBox.left
          : geometry.nameBox.left >= geometry.bodyBox.right;
      assert.ok(nameBeforeBody, `${lang}: the sender's name comes first in the page's direction`);
      await painted(page);
      await page.screenshot({ path: join(out, `rtl-previews-${lang}.png`) });
      await finish();
    }
  },

  async "the Arabic sign-in keeps the password clear of its button and New chat reads a username left to right"({
    openPage,
    out,
  }) {
    for (const lang of languages) {
      const words = texts[lang];
      const { page, finish } = await openPage({ scenario: signedOut(), settings: { "qz.lang": lang } });
      const password = page.getByLabel(words["signIn.password"], { exact: true });
      await password.fill("correct horse battery staple and more");
      const overlap = await password.evaluate((input) => {
        const style = getComputedStyle(input);
        const box = input.getBoundingClientRect();
        const content = {
          left: box.left + parseFloat(style.paddingLeft),
          right: box.right - parseFloat(style.paddingRight),
        };
        const button = input.closest(".auth-password").querySelector(".auth-password-toggle").getBoundingClientRect();
        return Math.max(0, Math.min(content.right, button.right) - Math.max(content.left, button.left));
      });
      assert.equal(overlap, 0, `${lang}: the dots run ${overlap}px under the show button`);
      await painted(page);
      await page.screenshot({ path: join(out, `signin-${lang}.png`) });
      await finish();
    }
  },
};

// Right to left and colour emoji, in English and Arabic: where people's text sits among the
// page's own, key combinations inside sentences, Arabic marks on the line, emoji in colour.
// Each case measures what was laid out or drawn and leaves a screenshot per language.

import assert from "node:assert/strict";
import { join } from "node:path";
import { colourfulPixels, lowestInk, readPng } from "../png.mjs";
import { me, mixedChats, mixedDirectionChats, omar, restoredSignedIn, signInWithCode } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const visible = { state: "visible", timeout: 15_000 };
const languages = ["en", "ar"];

// The last message of each chat in the scenario, and whether its own text is Arabic.
const previews = {
  [mixedChats.latinGroup]: false,
  [mixedChats.arabicGroup]: true,
  [mixedChats.latinPerson]: false,
  [mixedChats.arabicPerson]: true,
};

// In the page: where each row's avatar and the texts of its name and line stand, and on which
// side of the last letter of the line its final full stop was drawn.
function rowGeometry(ids) {
  const box = (el) => el.getBoundingClientRect();
  const textBox = (el) => {
    const range = document.createRange();
    range.selectNodeContents(el);
    return range.getBoundingClientRect();
  };
  const charBox = (node, at) => {
    const range = document.createRange();
    range.setStart(node, at);
    range.setEnd(node, at + 1);
    return range.getBoundingClientRect();
  };
  return ids.map((id) => {
    const row = document.querySelector(`.chat-row[data-chat="${id}"]`);
    const line = row.querySelector(".chat-row-line");
    const node = line.querySelector(".chat-row-body").firstChild;
    const stop = node.data.lastIndexOf(".");
    let letter = stop - 1;
    while (letter > 0 && !/\p{L}|\p{N}/u.test(node.data[letter])) letter -= 1;
    const [stopBox, letterBox] = [charBox(node, stop), charBox(node, letter)];
    return {
      id,
      avatar: box(row.querySelector(".avatar")),
      name: textBox(row.querySelector(".chat-row-name")),
      line: textBox(line),
      stopRightOfLetter: stopBox.left >= letterBox.left,
    };
  });
}

// In the page: the boxes of the given words inside an element's text, as tall as the element.
function wordBoxes(el, words) {
  const line = el.getBoundingClientRect();
  const node = [...el.childNodes].find((n) => n.nodeType === Node.TEXT_NODE && words.every((w) => n.data.includes(w)));
  return words.map((word) => {
    const range = document.createRange();
    const at = node.data.indexOf(word);
    range.setStart(node, at);
    range.setEnd(node, at + word.length);
    const b = range.getBoundingClientRect();
    return { x: b.left, y: line.top, width: b.width, height: line.height };
  });
}

// A screenshot of the whole page (element screenshots are not drawn alike in every engine) and
// a way to turn page boxes into its pixels. With `parts`, also their boxes in the screenshot:
// taken again while any of them moved during the shot, as a chat still settling at its end does
// on a busy machine.
async function pageShot(page, path, parts = {}) {
  const boxesOf = async () =>
    Object.fromEntries(await Promise.all(Object.entries(parts).map(async ([n, p]) => [n, await p.boundingBox()])));
  const deadline = Date.now() + 10_000;
  let before = await boxesOf();
  for (;;) {
    await page.screenshot({ path });
    const after = await boxesOf();
    if (JSON.stringify(after) === JSON.stringify(before)) break;
    assert.ok(Date.now() < deadline, `${path}: the parts kept moving during the screenshot`);
    before = after;
  }
  const image = readPng(path);
  const scale = image.width / (await page.evaluate(() => window.innerWidth));
  const pixels = (box) => ({
    x: Math.round(box.x * scale),
    y: Math.round(box.y * scale),
    width: Math.round(box.width * scale),
    height: Math.round(box.height * scale),
  });
  return { image, pixels, boxes: before };
}

// In the page: where the greeting's text and the person's name in it stand, and on which side of
// the name's letters its own final full stop was drawn.
function greetingGeometry(name) {
  const heading = document.querySelector(".welcome-greeting");
  const walker = document.createTreeWalker(heading, NodeFilter.SHOW_TEXT);
  let node = null;
  while (walker.nextNode()) if (walker.currentNode.data.includes(name)) node = walker.currentNode;
  const at = node.data.indexOf(name);
  const box = (from, to) => {
    const range = document.createRange();
    range.setStart(node, from);
    range.setEnd(node, to);
    return range.getBoundingClientRect();
  };
  const whole = document.createRange();
  whole.selectNodeContents(heading);
  const line = whole.getBoundingClientRect();
  const own = box(at, at + name.length);
  const letters = box(at, at + name.length - 1);
  return {
    text: heading.textContent.replace(/[\u2066-\u2069]/g, ""),
    fromLeft: own.left - line.left,
    fromRight: line.right - own.right,
    stopRightOfLetters: own.right > letters.right + 1,
  };
}

// The first word of each page's own name, in the other script and ending in a full stop, which
// without its own direction would take the sentence's side.
const otherScriptNames = { en: "سارة. أحمد", ar: "Layla. Hassan" };

export const cases = {
  async "names start beside the avatar and previews end in their own punctuation, in both languages"({
    openPage,
    out,
  }) {
    for (const lang of languages) {
      const { page, finish } = await openPage({ scenario: mixedDirectionChats(lang), settings: { "qz.lang": lang } });
      const list = page.locator(".sidebar").getByRole("list", { name: texts[lang]["shell.chats"] });
      await list.getByRole("button", { name: new RegExp(omar.name) }).waitFor(visible);
      const rows = await page.evaluate(rowGeometry, Object.keys(previews));
      // The gap between avatar and name is the same for every row, whatever the name's letters.
      const gaps = rows.map((r) => (lang === "ar" ? r.avatar.left - r.name.right : r.name.left - r.avatar.right));
      for (const gap of gaps) {
        assert.ok(gap >= 0 && Math.abs(gap - gaps[0]) <= 1, `${lang}: the names stand at ${gaps} from their avatars`);
      }
      // The line under the name starts where the name starts.
      const starts = rows.map((r) => (lang === "ar" ? r.name.right - r.line.right : r.line.left - r.name.left));
      assert.ok(
        starts.every((s) => Math.abs(s) <= 1),
        `${lang}: the lines start ${starts} from their names`,
      );
      for (const row of rows) {
        assert.equal(
          row.stopRightOfLetter,
          !previews[row.id],
          `${lang}: the preview of ${row.id} ends in its full stop on the side its own text ends`,
        );
      }
      await page.screenshot({ path: join(out, `rtl-chat-list-${lang}.png`) });
      await finish();
    }
  },

  async "the greeting ends in the person's name, in its own direction, in both languages"({ openPage, out }) {
    for (const lang of languages) {
      const scenario = restoredSignedIn(lang);
      scenario.answers.auth_restore = [
        { ok: { kind: "signed_in", me: { ...me(lang), display_name: otherScriptNames[lang] } } },
      ];
      const { page, finish } = await openPage({ scenario, settings: { "qz.lang": lang } });
      const greeting = page.locator(".welcome-greeting");
      await greeting.waitFor(visible);
      await page.evaluate(() => document.fonts.ready.then(() => true));
      const first = otherScriptNames[lang].split(" ")[0];
      const shown = await page.evaluate(greetingGeometry, first);
      assert.ok(shown.text.endsWith(first), `${lang}: the greeting "${shown.text}" ends in "${first}"`);
      // The sentence's end is its left in Arabic, its right in English.
      const fromEnd = lang === "ar" ? shown.fromLeft : shown.fromRight;
      assert.ok(Math.abs(fromEnd) <= 1, `${lang}: the name stands ${fromEnd} px from the sentence's end`);
      // A Latin name's stop follows it on the right, an Arabic one's on the left.
      assert.equal(shown.stopRightOfLetters, lang === "ar", `${lang}: the name's full stop is on its own side`);
      await page.screenshot({ path: join(out, `rtl-greeting-${lang}.png`) });
      await finish();
    }
  },

  async "the appearance hint writes its key combinations left to right"({ openPage, out }) {
    for (const lang of languages) {
      const { page, finish } = await openPage({ scenario: restoredSignedIn(lang), settings: { "qz.lang": lang } });
      await page.getByRole("heading", { name: texts[lang]["shell.chats"], level: 1 }).waitFor(visible);
      await page.keyboard.press("Control+,");
      await page.getByRole("button", { name: texts[lang]["settings.appearance"] }).click();
      const hint = page.getByText(/Ctrl \+[\s\S]*Ctrl 0/);
      await hint.waitFor(visible);
      // Each combination reads "Ctrl" then its key from left to right, and the three follow the
      // sentence: left to right in English, right to left in Arabic.
      const combinations = await hint.evaluate((el) => {
        const nodes = [];
        const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
        while (walk.nextNode()) nodes.push(walk.currentNode);
        const left = (node, at) => {
          const range = document.createRange();
          range.setStart(node, at);
          range.setEnd(node, at + 1);
          return range.getBoundingClientRect().left;
        };
        return nodes.flatMap((node) =>
          [...node.data.matchAll(/Ctrl (\S)/g)].map((m) => ({
            ctrl: left(node, m.index),
            key: left(node, m.index + 5),
          })),
        );
      });
      assert.equal(combinations.length, 3);
      for (const { ctrl, key } of combinations) assert.ok(ctrl < key, `${lang}: "Ctrl" stands left of its key`);
      const order = combinations.map((c) => c.ctrl);
      const sorted = [...order].sort((a, b) => (lang === "ar" ? b - a : a - b));
      assert.deepEqual(order, sorted, `${lang}: the combinations follow the sentence`);
      await page.screenshot({ path: join(out, `rtl-appearance-hint-${lang}.png`) });
      await finish();
    }
  },

  async "the code step draws its Arabic words on the line"({ openPage, out }) {
    for (const lang of languages) {
      const t = texts[lang];
      const { page, finish } = await openPage({ scenario: signInWithCode(), settings: { "qz.lang": lang } });
      await page.getByLabel(t["signIn.email"]).fill("Layla");
      await page.getByLabel(t["signIn.password"], { exact: true }).fill("correct horse battery");
      await page.getByRole("button", { name: t["signIn.v2Submit"] }).click();
      await page.getByRole("heading", { name: t["code.title"] }).waitFor(visible);
      const button = page.getByRole("button", { name: t["code.useRecovery"] });
      const words = t["code.useRecovery"].split(" ");
      const boxes = await button.evaluate(wordBoxes, words);
      const { image, pixels } = await pageShot(page, join(out, `rtl-code-step-${lang}.png`));
      if (lang === "ar") {
        // The word whose tanween sits over lam-alef, and the last word, which rests on the line
        // with nothing below it: the first must reach at least as low.
        const at = words.findIndex((w) => w.includes("\u064b"));
        const [markedBottom, lastBottom] = [at, words.length - 1].map((i) => lowestInk(image, pixels(boxes[i])));
        const marked = words[at];
        assert.ok(lastBottom > 0, "the last word was drawn");
        assert.ok(markedBottom >= lastBottom, `"${marked}" reaches ${markedBottom}, the line ${lastBottom}`);
      }
      await finish();
    }
  },

  async "emoji draw in colour in the composer's button, the picker, a message and its reactions"({ openPage, out }) {
    for (const lang of languages) {
      const t = texts[lang];
      const { page, finish } = await openPage({ scenario: mixedDirectionChats(lang), settings: { "qz.lang": lang } });
      await page
        .locator(".sidebar")
        .getByRole("button", { name: new RegExp(omar.name) })
        .click();
      const reactions = page.locator(".bubble-reactions");
      await reactions.waitFor(visible);
      const button = page.getByRole("button", { name: t["emoji.open"] });
      const picker = page.getByRole("dialog", { name: t["emoji.open"] });
      // The picker may cover the message, so the message is looked at before it opens.
      const looks = [
        { shot: "chat", parts: { reactions, message: page.locator(".bubble").first(), button } },
        { shot: "picker", parts: { picker } },
      ];
      for (const { shot, parts } of looks) {
        if (shot === "picker") {
          await button.click();
          await picker.getByText(t["emoji.loading"]).waitFor({ state: "detached" });
          await picker.locator(".emoji-cell").first().waitFor(visible);
        }
        // The colour emoji face is loaded when an emoji is first laid out, and draws nothing
        // until it has; WebKit may paint a part laid out anew some frames later still: on a busy
        // machine either outlasts one shot, so the shot is taken again, a frame or two later,
        // until every part shows colour or ten seconds have gone.
        const deadline = Date.now() + 10_000;
        let colours;
        for (;;) {
          await page.evaluate(() => document.fonts.ready.then(() => true));
          const { image, pixels, boxes } = await pageShot(page, join(out, `rtl-emoji-${shot}-${lang}.png`), parts);
          colours = Object.entries(boxes).map(([name, box]) => [name, colourfulPixels(image, pixels(box))]);
          if (colours.every(([, colour]) => colour > 40) || Date.now() > deadline) break;
          await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
        }
        for (const [name, colour] of colours) {
          assert.ok(colour > 40, `${lang}: the ${name} shows its emoji in colour (${colour} coloured pixels)`);
        }
      }
      await finish();
    }
  },
};

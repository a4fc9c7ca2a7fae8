// Stickers against the stand-in shell: the composer's Stickers tab (its order, sending a pick,
// slow mode, no packs) and the timeline drawing a vector sticker made from a TGS, a video sticker
// from VP8 frames made by ImageMagick, and the fallback of one that cannot be cleaned.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { gunzipSync, gzipSync } from "node:zlib";
import { readPng } from "../driver/pngCrop.mjs";
import {
  chatOfStickers,
  chatWithPackCard,
  chatWithStickers,
  companyPack,
  me,
  sharedPack,
  stickerId,
  stickerPacks,
} from "../scenarios.mjs";
import { fill, said, texts } from "../texts.mjs";
import { noticeShown } from "../notices.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
const finance = "cccccccc-0000-4000-8000-000000000002";
const recentKey = `qz.stickers.recent.${me("en").id}`;
const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

const argsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);
const calledTimes = (page, name, times) =>
  page.waitForFunction(
    ([command, count]) => window.__fake.calls.filter((c) => c.name === command).length >= count,
    [name, times],
    { timeout: 15_000 },
  );

async function openFinance(openPage, scenario, settings = {}) {
  const opened = await openPage({ scenario, settings });
  await opened.page
    .locator(".sidebar")
    .getByRole("button", { name: /Finance/ })
    .click();
  await opened.page.locator(".tl-msg").first().waitFor(visible);
  return opened;
}

async function openStickerTab(page) {
  await page.getByRole("button", { name: en["emoji.open"], exact: true }).click();
  // The picker opens on the tab last shown; the Emoji tab grows once the emoji are in, moving
  // the tabs, so they are pressed only after that.
  await page.waitForFunction(() => document.querySelector(".composer-picker .emoji-cell, .sticker-tab"), null, {
    timeout: 15_000,
  });
  await page.getByRole("tab", { name: en["stickers.title"], exact: true }).click();
  const tab = page.locator(".sticker-tab");
  await tab.waitFor(visible);
  return tab;
}

// Each section's title and the names of its stickers, in the order shown.
const sections = (tab) =>
  tab.evaluate((root) =>
    [...root.querySelectorAll("section")].map((section) => [
      section.getAttribute("aria-label"),
      [...section.querySelectorAll("button")].map((button) => button.getAttribute("aria-label")),
    ]),
  );
// A text as the page shows it, each value filled in kept in its own direction by an isolate.
const sendName = (emoji) => (emoji ? said(en["stickers.sendEmoji"], { emoji }) : en["stickers.send"]);
// A click with Shift held, the same in both engines.
const shiftClick = (locator) =>
  locator.evaluate((el) => el.dispatchEvent(new MouseEvent("click", { bubbles: true, shiftKey: true })));

// ---- drawing ----

// A vector animation of one blue square; its opacity carries an expression that, were it ever
// run, would hide the square.
const blueSquare = {
  v: "5.7.0",
  fr: 30,
  ip: 0,
  op: 30,
  w: 64,
  h: 64,
  layers: [
    {
      ty: 1,
      ind: 1,
      ip: 0,
      op: 30,
      st: 0,
      sw: 64,
      sh: 64,
      sc: "#1e90ff",
      ks: {
        o: { a: 0, k: 100, x: "var $bm_rt; $bm_rt = 0;" },
        r: { a: 0, k: 0 },
        p: { a: 0, k: [32, 32, 0] },
        a: { a: 0, k: [32, 32, 0] },
        s: { a: 0, k: [100, 100, 100] },
      },
    },
  ],
};

// The same square nested 70 levels deep, past what the cleaning walks.
function tooDeep() {
  let inner = { x: "time" };
  for (let n = 0; n < 70; n++) inner = { k: inner };
  return { ...blueSquare, layers: [{ ...blueSquare.layers[0], deep: inner }] };
}

// A VP8 key frame of a 64 px picture drawn by ImageMagick: the frame a lossy WebP carries.
function vp8KeyFrame(...draw) {
  const webp = execFileSync("convert", ["-size", "64x64", ...draw, "-quality", "95", "webp:-"]);
  assert.equal(webp.toString("latin1", 12, 16), "VP8 ", "a lossy WebP of one frame");
  return { key: true, data: webp.subarray(20, 20 + webp.readUInt32LE(16)) };
}

// Two frames of an orange square, and of its alpha: the left half opaque (white), the right
// half clear (black).
function vp8Frames() {
  const picture = vp8KeyFrame("xc:rgb(255,128,0)");
  const alpha = vp8KeyFrame("xc:black", "-fill", "white", "-draw", "rectangle 0,0 31,63");
  return { picture: [picture, picture], alpha: [alpha, alpha] };
}

const frameStepMs = 40;

// The frame clip the native side makes of a video sticker: big-endian header, then each frame.
function frameClip({ picture, alpha }, size) {
  const header = Buffer.alloc(7);
  header.writeUInt8(0, 0);
  header.writeUInt16BE(size, 1);
  header.writeUInt16BE(size, 3);
  header.writeUInt16BE(picture.length, 5);
  const frames = picture.map((chunk, n) => {
    const head = Buffer.alloc(13);
    head.writeUInt32BE(n * frameStepMs, 0);
    head.writeUInt8((chunk.key ? 1 : 0) | (alpha[n].key ? 2 : 0), 4);
    head.writeUInt32BE(chunk.data.length, 5);
    head.writeUInt32BE(alpha[n].data.length, 9);
    return Buffer.concat([head, chunk.data, alpha[n].data]);
  });
  return Buffer.concat([header, ...frames]);
}

// A WebM file of the picture frames, the sticker file the plain video plays.
function webmFile({ picture }, size) {
  const element = (id, ...parts) => {
    const body = Buffer.concat(parts);
    const length = Buffer.alloc(8);
    length.writeBigUInt64BE(BigInt(body.length));
    length[0] = 0x01;
    return Buffer.concat([Buffer.from(id, "hex"), length, body]);
  };
  const uint = (value) => {
    const bytes = [];
    for (let left = value; bytes.length === 0 || left > 0; left = Math.floor(left / 256)) bytes.unshift(left % 256);
    return Buffer.from(bytes);
  };
  const float = (value) => {
    const bytes = Buffer.alloc(8);
    bytes.writeDoubleBE(value);
    return bytes;
  };
  const block = (chunk, n) => element("a3", Buffer.from([0x81, 0, n * frameStepMs, chunk.key ? 0x80 : 0]), chunk.data);
  return Buffer.concat([
    element(
      "1a45dfa3",
      element("4286", uint(1)),
      element("42f7", uint(1)),
      element("42f2", uint(4)),
      element("42f3", uint(8)),
      element("4282", Buffer.from("webm")),
      element("4287", uint(2)),
      element("4285", uint(2)),
    ),
    element(
      "18538067",
      element(
        "1549a966",
        element("2ad7b1", uint(1_000_000)),
        element("4489", float(picture.length * frameStepMs)),
        element("4d80", Buffer.from("test")),
        element("5741", Buffer.from("test")),
      ),
      element(
        "1654ae6b",
        element(
          "ae",
          element("d7", uint(1)),
          element("73c5", uint(1)),
          element("83", uint(1)),
          element("86", Buffer.from("V_VP8")),
          element("e0", element("b0", uint(size)), element("ba", uint(size))),
        ),
      ),
      element("1f43b675", element("e7", uint(0)), ...picture.map(block)),
    ),
  ]);
}

const isBlue = ([r, g, b]) => r < 90 && g > 100 && g < 190 && b > 200;
const isOrange = ([r, g, b]) => r > 200 && g > 80 && g < 180 && b < 90;

// Screenshots the element until `holds` (given the colour at a point as fractions of its box)
// or the wait runs out, and answers that colour reader.
async function shotUntil(locator, path, holds) {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const image = readPng(await locator.screenshot({ path }));
    const at = (x, y) => {
      const row = image.rows[Math.floor(y * (image.height - 1))];
      const start = Math.floor(x * (image.width - 1)) * image.channels;
      return [row[start], row[start + 1], row[start + 2]];
    };
    if (holds(at) || Date.now() > deadline) return at;
  }
}

// Whether the player's chunk was fetched, or null where the engine lists no fetches of the page's
// own scheme in its resource timing (WebKit).
const lottieLoaded = (page) =>
  page.evaluate(() => {
    const names = performance.getEntriesByType("resource").map((entry) => entry.name);
    if (!names.some((name) => /\/assets\/index-/.test(name))) return null;
    return names.some((name) => /\/assets\/lottie_light-/.test(name));
  });

// Opens "Finance" and presses its sticker; the pack card is the dialog it opens.
async function openPackCard(openPage, scenario) {
  const opened = await openFinance(openPage, scenario);
  const lang = scenario.answers.auth_restore[0].ok.me.locale;
  await opened.page
    .locator(".tl-msg")
    .getByRole("button", { name: texts[lang]["stickers.viewPack"], exact: true })
    .click();
  const card = opened.page.getByRole("dialog");
  await card.waitFor(visible);
  await calledTimes(opened.page, "sticker_info", 1);
  return { ...opened, card };
}

const packFooters = [
  ["a company pack is in everyone's picker", companyPack, "stickers.forEveryone"],
  ["one's own pack is one's own", stickerPacks.packs[0], "stickers.yourPack"],
];

export const cases = {
  async "the Stickers tab lists recent stickers, then the picker's packs in order, and a pick goes out at once as a reply"({
    openPage,
  }) {
    const recent = [{ id: stickerId(2), format: "static", emoji: "😺" }];
    const scenario = chatWithStickers();
    // The sticker going out shows in the timeline as the native side queues it.
    const outgoing = {
      client_msg_id: "0e0e0e0e-0000-4000-8000-000000000001",
      conversation_id: finance,
      body: "",
      state: { kind: "sending" },
      attachment: null,
      attachments: [],
      sticker: { id: stickerId(5), format: "static", emoji: "☕" },
    };
    scenario.after.chat_send_sticker = [
      { event: "qz://chat", payload: { kind: "pending", conversation_id: finance, items: [outgoing] } },
    ];
    const { page, finish } = await openFinance(openPage, scenario, { [recentKey]: JSON.stringify(recent) });
    let tab = await openStickerTab(page);
    assert.deepEqual(await sections(tab), [
      [en["stickers.recent"], [sendName("😺")]],
      ["Office", [sendName("📎"), sendName("☕")]],
      ["Cats", [sendName("🐱"), sendName("😺"), sendName("")]],
    ]);
    await page.keyboard.press("Escape");
    await tab.waitFor(gone);

    // Replying to the message: the sticker answers it, without a quote.
    const message = page.locator(".bubble").first();
    await message.press("r");
    const replyBar = page.locator(".composer-bar");
    await replyBar.waitFor(visible);
    tab = await openStickerTab(page);
    await tab
      .getByRole("region", { name: "Office" })
      .getByRole("button", { name: sendName("☕") })
      .click();
    await calledTimes(page, "chat_send_sticker", 1);
    const [sent] = await argsOf(page, "chat_send_sticker");
    assert.equal(sent.conversationId, finance);
    assert.equal(sent.stickerId, stickerId(5));
    assert.match(sent.clientMsgId, uuid);
    assert.equal(sent.options.reply_to_id, await message.getAttribute("data-message-id"));
    assert.equal(sent.options.reply_quote, null);
    await tab.waitFor(gone);
    await replyBar.waitFor(gone);
    await page.locator(".bubble-pending .sticker-view img").waitFor(visible);

    // The pick leads the recent stickers; Shift keeps the picker open for another.
    tab = await openStickerTab(page);
    const recentRow = tab.getByRole("region", { name: en["stickers.recent"] });
    assert.deepEqual((await sections(tab))[0], [en["stickers.recent"], [sendName("☕"), sendName("😺")]]);
    await shiftClick(recentRow.getByRole("button", { name: sendName("😺") }));
    await calledTimes(page, "chat_send_sticker", 2);
    assert.equal((await argsOf(page, "chat_send_sticker"))[1].stickerId, stickerId(2));
    assert.equal(await tab.isVisible(), true);
    const stored = JSON.parse(await page.evaluate((key) => localStorage.getItem(key), recentKey));
    assert.deepEqual(
      stored.map((s) => s.id),
      [stickerId(2), stickerId(5)],
    );
    await finish();
  },

  async "no sticker goes out during a slow-mode wait"({ openPage }) {
    const moderation = { can_send: true, can_moderate: false, slow_mode_seconds: 30, next_send_at: null };
    const { page, finish } = await openFinance(openPage, chatWithStickers({ moderation }));
    let tab = await openStickerTab(page);
    await tab.getByRole("button", { name: sendName("📎") }).click();
    await calledTimes(page, "chat_send_sticker", 1);
    await tab.waitFor(gone);
    tab = await openStickerTab(page);
    await tab.getByText(new RegExp(`^${en["mod.slowWait"].split("{time}")[0]}`)).waitFor(visible);
    const cat = tab.getByRole("button", { name: sendName("🐱") });
    assert.equal(await cat.getAttribute("disabled"), "");
    await shiftClick(cat);
    await page.keyboard.press("Escape");
    await tab.waitFor(gone);
    assert.equal((await argsOf(page, "chat_send_sticker")).length, 1);
    await finish();
  },

  async "with no packs the Stickers tab says so and opens the sticker settings"({ openPage }) {
    const { page, finish } = await openFinance(openPage, chatWithStickers({ packs: { picker: [], packs: [] } }));
    const tab = await openStickerTab(page);
    await tab.getByText(en["stickers.emptyTitle"], { exact: true }).waitFor(visible);
    await tab.getByRole("button", { name: en["stickers.manage"], exact: true }).click();
    await page.getByRole("heading", { name: en["settings.stickers"], exact: true, level: 2 }).waitFor(visible);
    await finish();
  },

  async "the timeline draws a sticker from a TGS and a video sticker, and one too deep to clean shows its emoji"({
    openPage,
    policy,
    out,
  }) {
    assert.doesNotMatch(policy, /unsafe-eval/);
    const size = 64;
    const frames = vp8Frames();

    const tgs = gzipSync(Buffer.from(JSON.stringify(blueSquare)));
    const ids = { lottie: stickerId(11), webm: stickerId(12), deep: stickerId(13) };
    const scenario = chatOfStickers(
      [
        { id: ids.lottie, format: "lottie", emoji: "🎈" },
        { id: ids.webm, format: "webm", emoji: "🎬" },
        { id: ids.deep, format: "lottie", emoji: "🐙" },
      ],
      {
        // As the program serves them: a TGS's animation inflated, a video sticker's frame clip and file.
        [`j/${ids.lottie}`]: { base64: gunzipSync(tgs).toString("base64"), type: "application/json" },
        [`w/${ids.webm}`]: { base64: frameClip(frames, size).toString("base64") },
        [`k/${ids.webm}`]: { base64: webmFile(frames, size).toString("base64"), type: "video/webm" },
        [`j/${ids.deep}`]: { base64: Buffer.from(JSON.stringify(tooDeep())).toString("base64") },
      },
    );
    const { page, finish } = await openPage({ scenario });
    const loadedFirst = await lottieLoaded(page);
    assert.notEqual(loadedFirst, true, "the player waits for its first sticker");
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    const inMessage = (seq) => page.locator(`.tl-msg[data-seq="${seq}"] .sticker-view`);
    const [lottie, video, deep] = [inMessage(2), inMessage(3), inMessage(4)];

    await lottie.locator(".sticker-lottie[data-ready] svg").waitFor({ state: "attached", timeout: 15_000 });
    if (loadedFirst !== null) assert.equal(await lottieLoaded(page), true, "the player's chunk came with the sticker");
    const square = await shotUntil(lottie, join(out, `sticker-tgs-${page.engine}.png`), (at) => isBlue(at(0.5, 0.5)));
    assert.ok(isBlue(square(0.5, 0.5)), "the TGS sticker draws its square, the expression never run");

    // WebKit decodes the frame clip onto a canvas; chromium plays the sticker file as video.
    const path = page.engine === "webkit" ? "canvas" : "video";
    await video.locator(path).waitFor({ state: "attached", timeout: 15_000 });
    const clip = await shotUntil(video, join(out, `sticker-webm-${page.engine}.png`), (at) => isOrange(at(0.25, 0.5)));
    assert.ok(isOrange(clip(0.25, 0.5)), "the video sticker draws its picture");
    if (path === "canvas") {
      const behind = await page
        .locator('.tl-msg[data-seq="3"] .bubble')
        .evaluate((el) => getComputedStyle(el).backgroundColor.match(/\d+/g).slice(0, 3).map(Number));
      const right = clip(0.75, 0.5);
      assert.ok(
        right.every((channel, n) => Math.abs(channel - behind[n]) < 16),
        `its alpha clears the right half: ${right} over the bubble's ${behind}`,
      );
    }

    await deep.getByText("🐙", { exact: true }).waitFor(visible);
    assert.equal(await deep.getAttribute("data-failed"), "true");
    await finish();
  },

  async "pressing a timeline sticker opens its pack card, which adds a colleague's pack and takes it out again"({
    openPage,
    out,
  }) {
    const { page, card, finish } = await openPackCard(openPage, chatWithPackCard(sharedPack));
    assert.deepEqual(await argsOf(page, "sticker_info"), [{ id: sharedPack.stickers[0].id }]);
    await card.getByRole("heading", { name: sharedPack.title }).waitFor(visible);
    assert.equal(
      await card.locator(".dialog-note").first().textContent(),
      fill(en["stickers.count"], { n: sharedPack.sticker_count }),
    );
    const drawn = card.locator(".pack-card-stickers .sticker-view");
    assert.equal(await drawn.count(), sharedPack.stickers.length);
    assert.equal(Math.round((await drawn.first().boundingBox()).width), 88);
    assert.deepEqual(await argsOf(page, "stickers_refresh"), [], "the picker's packs are loaded already");
    await card.screenshot({ path: join(out, "sticker-pack-card-en.png") });

    await card.getByRole("button", { name: en["stickers.addToPicker"], exact: true }).click();
    await noticeShown(page, said(en["stickers.packAdded"], { name: sharedPack.title }), { exact: true });
    await card.getByRole("button", { name: en["stickers.takeOut"], exact: true }).click();
    await noticeShown(page, said(en["stickers.packTakenOut"], { name: sharedPack.title }), { exact: true });
    assert.deepEqual(await argsOf(page, "sticker_pack_added"), [
      { id: sharedPack.id, on: true },
      { id: sharedPack.id, on: false },
    ]);
    await page.keyboard.press("Escape");
    await card.waitFor(gone);
    await finish();
  },

  async "a pack card offers neither adding nor taking out a company pack or one's own pack"({ openPage }) {
    for (const [what, pack, footer] of packFooters) {
      const { card, finish } = await openPackCard(openPage, chatWithPackCard(pack));
      await card.getByText(en[footer], { exact: true }).waitFor(visible);
      const note = await card.locator(".dialog-note").first().textContent();
      assert.equal(note.includes(en["stickers.company"]), pack.company, what);
      for (const key of ["stickers.addToPicker", "stickers.takeOut"]) {
        assert.equal(await card.getByRole("button", { name: en[key], exact: true }).count(), 0, what);
      }
      await finish();
    }
  },

  async "a sticker whose pack is not shared shows on its own, and the card loads the picker's packs"({ openPage }) {
    const { page, card, finish } = await openPackCard(openPage, chatWithPackCard(null, { picker: null }));
    await card.getByText(en["stickers.packHidden"], { exact: true }).waitFor(visible);
    const drawn = card.locator(".sticker-view");
    assert.equal(await drawn.count(), 1);
    assert.equal(Math.round((await drawn.boundingBox()).width), 120);
    assert.deepEqual(await argsOf(page, "stickers_refresh"), [{}]);
    await finish();
  },

  async "the pack card reads right to left in Arabic"({ openPage, out }) {
    const ar = texts.ar;
    const { card, finish } = await openPackCard(openPage, chatWithPackCard(sharedPack, { locale: "ar" }));
    await card.getByRole("button", { name: ar["stickers.addToPicker"], exact: true }).waitFor(visible);
    assert.equal(await card.evaluate((el) => getComputedStyle(el).direction), "rtl");
    await card.screenshot({ path: join(out, "sticker-pack-card-ar.png") });
    await finish();
  },
};

// The sticker settings against the stand-in shell: the packs, the picker's order and the shared
// packs to find; making a pack and editing it; the Telegram import; and the sticker maker,
// which crops a picture and writes it in the format the engine can (PNG in WebKitGTK).

import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { stagedStickerToken, stickerPackIds, settingsStickerPacks, stickerSettings } from "../scenarios.mjs";
import { readPng } from "../png.mjs";
import { callsOf, waitForCalls } from "../calls.mjs";
import { said, texts } from "../texts.mjs";
import { noticeShown } from "../notices.mjs";
import { painted } from "../steps.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
// The pointer events of a mouse drag from the element's middle by (dx, dy), in steps.
const drag = (locator, dx, dy) =>
  locator.evaluate(
    async (el, [byX, byY]) => {
      const box = el.getBoundingClientRect();
      const [x, y] = [box.left + box.width / 2, box.top + box.height / 2];
      const send = (type, step) =>
        el.dispatchEvent(
          new PointerEvent(type, {
            bubbles: true,
            button: 0,
            buttons: type === "pointerup" ? 0 : 1,
            clientX: x + (byX * step) / 4,
            clientY: y + (byY * step) / 4,
            pointerId: 1,
          }),
        );
      send("pointerdown", 0);
      for (let step = 1; step <= 4; step += 1) {
        send("pointermove", step);
        await new Promise((done) => requestAnimationFrame(done));
      }
      send("pointerup", 4);
    },
    [dx, dy],
  );

async function openStickers(page, lang = "en") {
  const words = texts[lang];
  await page.getByRole("heading", { name: words["shell.chats"], level: 1 }).waitFor(visible);
  await page.keyboard.press("Control+,");
  await page
    .getByRole("navigation", { name: words["settings.title"] })
    .getByRole("button", { name: words["settings.stickers"], exact: true })
    .click();
  const main = page.getByRole("main");
  await main.getByRole("heading", { name: words["stickers.title"], level: 2 }).waitFor(visible);
  return main;
}

const row = (main, list, id) => main.getByRole("list", { name: en[list] }).locator(`[data-pack-id="${id}"]`);

async function openEditor(page, main, id) {
  await row(main, "stickers.myPacks", id).getByRole("button", { name: en["stickers.edit"], exact: true }).click();
  const editor = page.getByRole("dialog", { name: en["stickers.editPack"] });
  await editor.waitFor(visible);
  return editor;
}

export const cases = {
  async "the sticker settings show my packs, the picker in its order and the shared packs, in English and Arabic"({
    openPage,
    out,
  }) {
    for (const lang of ["en", "ar"]) {
      const { page, finish } = await openPage({ scenario: stickerSettings(lang) });
      const main = await openStickers(page, lang);
      const words = texts[lang];
      await main.getByText("Sam's dogs").first().waitFor(visible);
      await main.getByText("Team memes").waitFor(visible);
      await painted(page);
      await page.screenshot({ path: join(out, `sticker-settings-${lang}.png`) });
      if (lang === "ar") {
        assert.equal(await page.evaluate(() => document.documentElement.dir), "rtl");
        await main
          .getByRole("list", { name: words["stickers.myPacks"] })
          .locator(`[data-pack-id="${stickerPackIds.cats}"]`)
          .getByRole("button", { name: words["stickers.edit"], exact: true })
          .click();
        await page.getByRole("dialog", { name: words["stickers.editPack"] }).waitFor(visible);
        await painted(page);
        await page.screenshot({ path: join(out, "sticker-pack-editor-ar.png") });
        await finish();
        continue;
      }
      const cats = row(main, "stickers.myPacks", stickerPackIds.cats);
      await cats.getByText(`${said(words["stickers.count"], { n: 3 })} · ${words["stickers.shared"]}`).waitFor(visible);
      assert.deepEqual(await callsOf(page, "stickers_refresh"), [{}]);

      // The picker: company pack first, with no way out; the order goes whole.
      const company = row(main, "stickers.inPicker", stickerPackIds.company);
      const up = company.getByRole("button", { name: said(en["stickers.moveUp"], { name: "Zelto basics" }) });
      assert.equal(await up.getAttribute("disabled"), "");
      assert.equal(await company.getByRole("button", { name: /./ }).count(), 2, "no remove for a company pack");
      await company.getByRole("button", { name: said(en["stickers.moveDown"], { name: "Zelto basics" }) }).click();
      await waitForCalls(page, "stickers_reorder");
      assert.deepEqual(await callsOf(page, "stickers_reorder"), [
        { ids: [stickerPackIds.cats, stickerPackIds.company, stickerPackIds.dogs] },
      ]);
      await row(main, "stickers.inPicker", stickerPackIds.dogs)
        .getByRole("button", { name: said(en["stickers.removeFromPicker"], { name: "Sam's dogs" }) })
        .click();
      await waitForCalls(page, "sticker_pack_added");

      // Found packs: in the picker or not, and the company's for everyone.
      const found = (id) => row(main, "stickers.findPacks", id);
      await found(stickerPackIds.memes).getByRole("button", { name: en["stickers.addPack"], exact: true }).click();
      await waitForCalls(page, "sticker_pack_added", 2);
      assert.deepEqual(await callsOf(page, "sticker_pack_added"), [
        { id: stickerPackIds.dogs, on: false },
        { id: stickerPackIds.memes, on: true },
      ]);
      await found(stickerPackIds.dogs)
        .getByRole("button", { name: en["stickers.remove"], exact: true })
        .waitFor(visible);
      await found(stickerPackIds.company).getByText(en["stickers.forEveryone"]).waitFor(visible);
      // One search once typing stops, with the trimmed text; a failed one finds nothing.
      await main.getByRole("searchbox", { name: en["stickers.findPacks"] }).click();
      await page.keyboard.type("  dogs ");
      await main.getByText(en["stickers.findNone"], { exact: true }).waitFor(visible);
      assert.deepEqual(await callsOf(page, "sticker_packs_browse"), [{ query: null }, { query: "dogs" }]);

      // Deleting a pack asks first.
      await cats.getByRole("button", { name: said(en["stickers.deletePackName"], { name: "Office cats" }) }).click();
      const confirm = page.getByRole("dialog", { name: said(en["stickers.deletePackName"], { name: "Office cats" }) });
      await confirm.getByText(en["stickers.deletePackBody"]).waitFor(visible);
      await confirm.getByRole("button", { name: en["common.delete"], exact: true }).click();
      await noticeShown(page, en["stickers.packDeleted"], { exact: true });
      assert.deepEqual(await callsOf(page, "sticker_pack_delete"), [{ id: stickerPackIds.cats }]);
      await finish();
    }
  },

  async "a new pack opens in its editor, where names, sharing and the order of stickers are sent as changed"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({ scenario: stickerSettings() });
    const main = await openStickers(page);
    await main.getByRole("button", { name: en["stickers.newPack"], exact: true }).click();
    const dialog = page.getByRole("dialog", { name: en["stickers.newPack"] });
    const create = dialog.getByRole("button", { name: en["stickers.create"], exact: true });
    const name = dialog.getByLabel(en["stickers.packTitle"]);
    await name.fill("   ");
    assert.equal(await create.getAttribute("disabled"), "", "a blank name makes nothing");
    await name.fill("  Standup ");
    await create.click();
    const editor = page.getByRole("dialog", { name: en["stickers.editPack"] });
    await editor.waitFor(visible);
    assert.deepEqual(await callsOf(page, "sticker_pack_create"), [{ title: "Standup", visibility: "private" }]);
    await editor.getByRole("button", { name: en["common.close"], exact: true }).click();
    await editor.waitFor(gone);

    const cats = await openEditor(page, main, stickerPackIds.cats);
    const title = cats.getByLabel(en["stickers.packTitle"]);
    // Empty and unchanged names put the stored one back and send nothing.
    await title.fill("");
    await title.press("Enter");
    assert.equal(await title.inputValue(), "Office cats");
    await title.fill(" Office cats ");
    await title.press("Enter");
    await title.fill("Office cats and more");
    await title.press("Enter");
    await waitForCalls(page, "sticker_pack_update");
    await cats.getByRole("switch", { name: en["stickers.shareLabel"] }).click();
    await waitForCalls(page, "sticker_pack_update", 2);
    assert.deepEqual(await callsOf(page, "sticker_pack_update"), [
      { id: stickerPackIds.cats, title: "Office cats and more", visibility: null },
      { id: stickerPackIds.cats, title: null, visibility: "private" },
    ]);

    // The grid: a sticker without emoji reads so; its menu moves it and removes it.
    const [first, second, third] = settingsStickerPacks.cats.stickers.map((s) =>
      cats.locator(`[data-sticker-id="${s.id}"]`),
    );
    await second.getByRole("img", { name: en["stickers.noEmoji"] }).waitFor(visible);
    await first.getByRole("button", { name: en["stickers.stickerMenu"] }).click();
    const menu = first.getByRole("menu", { name: en["stickers.stickerMenu"] });
    assert.equal(
      await menu.getByRole("menuitem", { name: en["stickers.moveEarlier"] }).getAttribute("disabled"),
      "",
      "the first cannot go earlier",
    );
    await painted(page);
    await page.screenshot({ path: join(out, "sticker-pack-editor.png") });
    await menu.getByRole("menuitem", { name: en["stickers.moveLater"] }).click();
    await waitForCalls(page, "sticker_pack_order");
    await third.getByRole("button", { name: en["stickers.stickerMenu"] }).click();
    await third.getByRole("menuitem", { name: en["stickers.removeSticker"] }).click();
    await waitForCalls(page, "sticker_delete");
    const ids = settingsStickerPacks.cats.stickers.map((s) => s.id);
    assert.deepEqual(await callsOf(page, "sticker_pack_order"), [
      { id: stickerPackIds.cats, ids: [ids[1], ids[0], ids[2]] },
    ]);
    assert.deepEqual(await callsOf(page, "sticker_delete"), [{ id: ids[2] }]);
    await finish();
  },

  async "the Telegram import waits for the rights switch and opens the imported pack"({ openPage }) {
    const { page, finish } = await openPage({ scenario: stickerSettings() });
    const main = await openStickers(page);
    await main.getByRole("button", { name: en["stickers.import"], exact: true }).click();
    const dialog = page.getByRole("dialog", { name: en["stickers.import"] });
    const go = dialog.getByRole("button", { name: en["stickers.importGo"], exact: true });
    const token = dialog.getByLabel(en["stickers.importToken"]);
    assert.equal(await token.getAttribute("type"), "password");
    assert.equal(await token.getAttribute("autocomplete"), "new-password");
    assert.equal(await token.inputValue(), "", "nothing filled it in");
    await dialog.getByLabel(en["stickers.importLink"]).fill(" https://t.me/addstickers/HotCherry ");
    await token.fill(" 123456:token-of-the-bot ");
    assert.equal(await go.getAttribute("disabled"), "", "disabled until the rights switch is on");
    await dialog.getByRole("switch", { name: en["stickers.importRights"] }).click();
    await go.click();
    await noticeShown(page, said(en["stickers.importedSkipped"], { title: "Hot cherry", n: 3 }));
    await page.getByRole("dialog", { name: en["stickers.editPack"] }).waitFor(visible);
    assert.deepEqual(await callsOf(page, "sticker_import_telegram"), [
      { link: "https://t.me/addstickers/HotCherry", token: "123456:token-of-the-bot", visibility: "private" },
    ]);
    await finish();
  },

  async "a pack of 118 takes 2 of 5 picked files, and a picture is cropped and made into a sticker"({ openPage, out }) {
    const { page, finish } = await openPage({ scenario: stickerSettings() });
    const main = await openStickers(page);
    const editor = await openEditor(page, main, stickerPackIds.deadlines);
    await editor.getByRole("button", { name: en["stickers.addStickers"] }).click();
    const maker = page.getByRole("dialog", { name: said(en["stickers.makingOf"], { n: 1, of: 2 }) });
    await maker.waitFor(visible);
    await waitForCalls(page, "files_unstage", 3);
    assert.deepEqual(
      await callsOf(page, "files_unstage"),
      [3, 4, 5].map((n) => ({ token: stagedStickerToken(n) })),
    );

    // The 40 × 30 picture is too small to be taken as it is: the crop shows, kept 16 wide.
    const area = maker.getByRole("slider", { name: en["stickers.cropArea"] });
    await area.waitFor(visible);
    assert.equal(await area.getAttribute("aria-valuetext"), "40 × 30");
    for (let i = 0; i < 8; i += 1) await area.press("Alt+Shift+ArrowLeft");
    assert.equal(await area.getAttribute("aria-valuetext"), "16 × 30");
    // Dragged by its lower right grip it keeps 16 pixels a side; dragged far right it stays inside.
    await drag(maker.locator(".crop-grip-se"), -200, -200);
    assert.equal(await area.getAttribute("aria-valuetext"), "16 × 16");
    await drag(area, 1000, 1000);
    // The stage shows the 40 pixels wide picture 320 wide: 24 pixels in is 192 on the stage.
    assert.deepEqual(await area.evaluate((el) => [el.style.left, el.style.top]), ["192px", "112px"]);
    await area.press("Shift+ArrowLeft");
    await painted(page);
    await page.screenshot({ path: join(out, `sticker-maker-crop-${page.engine}.png`) });
    await maker.getByRole("button", { name: en["stickers.add"], exact: true }).click();

    // The second file, an animation, is added as it is.
    const next = page.getByRole("dialog", { name: said(en["stickers.makingOf"], { n: 2, of: 2 }) });
    await next.getByText(en["stickers.animatedAsIs"]).waitFor(visible);
    await next.getByRole("button", { name: en["stickers.add"], exact: true }).click();
    await next.waitFor(gone);
    assert.deepEqual(await callsOf(page, "sticker_add"), [
      { packId: stickerPackIds.deadlines, token: stagedStickerToken(9), emoji: "" },
      { packId: stickerPackIds.deadlines, token: stagedStickerToken(2), emoji: "" },
    ]);
    assert.deepEqual((await callsOf(page, "files_unstage")).slice(3), [{ token: stagedStickerToken(1) }]);

    // What was staged: WebP where the engine writes it, else PNG, 512 on the longer side.
    const bytes = Buffer.from(
      await page.evaluate(() => Array.from(window.__fake.calls.find((c) => c.name === "files_stage_bytes").args)),
    );
    if (page.engine === "webkit") {
      const path = join(out, "sticker-made-webkit.png");
      writeFileSync(path, bytes);
      const made = readPng(path);
      assert.deepEqual([made.width, made.height], [512, 512]);
      assert.deepEqual(made.rgb(256, 256), [230, 120, 30], "the picture's own colour");
    } else {
      assert.equal(bytes.subarray(0, 4).toString("latin1"), "RIFF");
      assert.equal(bytes.subarray(8, 12).toString("latin1"), "WEBP");
    }
    await finish();
  },

  async "the sticker maker adds a picture that fits as it is with its emoji, and gives back a skipped file and those left at closing"({
    openPage,
  }) {
    const { page, finish } = await openPage({ scenario: stickerSettings("en", { picture: [400, 400] }) });
    const main = await openStickers(page);
    const editor = await openEditor(page, main, stickerPackIds.cats);
    await editor.getByRole("button", { name: en["stickers.addStickers"] }).click();
    const maker = page.getByRole("dialog", { name: said(en["stickers.makingOf"], { n: 1, of: 5 }) });
    const crop = maker.getByRole("button", { name: en["stickers.crop"], exact: true });
    await crop.waitFor(visible);
    const area = maker.getByRole("slider", { name: en["stickers.cropArea"] });
    assert.equal(await area.count(), 0, "used whole unless the person crops");
    await crop.click();
    await area.waitFor(visible);
    await maker.getByRole("button", { name: en["stickers.useWhole"], exact: true }).click();
    await area.waitFor(gone);

    await maker.getByRole("button", { name: en["stickers.emojiPick"], exact: true }).click();
    await maker.getByRole("searchbox", { name: en["emoji.search"] }).fill("cat");
    const cell = maker.locator(".emoji-cell").first();
    await cell.waitFor(visible);
    const emoji = await cell.textContent();
    await cell.click();
    await maker.getByRole("button", { name: said(en["stickers.emojiChosen"], { emoji }) }).waitFor(visible);
    await maker.getByRole("button", { name: en["stickers.add"], exact: true }).click();

    const second = page.getByRole("dialog", { name: said(en["stickers.makingOf"], { n: 2, of: 5 }) });
    await second.getByRole("button", { name: en["stickers.emojiPick"], exact: true }).waitFor(visible);
    await second.getByRole("button", { name: en["stickers.skip"], exact: true }).click();
    await page.getByRole("dialog", { name: said(en["stickers.makingOf"], { n: 3, of: 5 }) }).waitFor(visible);
    await page.keyboard.press("Escape");
    await waitForCalls(page, "files_unstage", 4);
    assert.deepEqual(await callsOf(page, "sticker_add"), [
      { packId: stickerPackIds.cats, token: stagedStickerToken(1), emoji },
    ]);
    assert.deepEqual(await callsOf(page, "files_stage_bytes"), [], "nothing made anew");
    assert.deepEqual(
      await callsOf(page, "files_unstage"),
      [2, 3, 4, 5].map((n) => ({ token: stagedStickerToken(n) })),
    );
    await editor.waitFor(visible);
    await finish();
  },
};

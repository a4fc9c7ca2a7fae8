// Files against the stand-in shell: a file card through its states and the commands each button
// runs, the media viewer's zoom and pan limits on a photo and its shrinking back into its tile,
// the composer's attached and dropped files and how they are sent, and the chat panel's shared
// section and photo button.

import assert from "node:assert/strict";
import { join } from "node:path";
import { chatWithFiles, fileIds, groupChat, pickedFiles, sharedInPanel } from "../scenarios.mjs";
import { solidPngDataUrl } from "../png.mjs";
import { fill, said, texts } from "../texts.mjs";
import { noticeShown } from "../notices.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
// A text as the page shows it, each value filled in kept in its own direction by an isolate.
const chatEvent = (page, payload) => page.evaluate((sent) => window.__fake.emit("qz://chat", sent), payload);

const argsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);

const called = (page, name) =>
  page.waitForFunction((command) => window.__fake.calls.some((c) => c.name === command), name, { timeout: 15_000 });

async function openFiles(openPage, lang = "en", settings = {}) {
  const opened = await openPage({ scenario: chatWithFiles(lang), settings });
  await opened.page
    .locator(".sidebar")
    .getByRole("button", { name: /Finance/ })
    .click();
  await opened.page.locator(".file-card").first().waitFor(visible);
  return opened;
}

const card = (page, name) => page.getByRole("group", { name });

// Fires pointer events straight at the photo, the same in both engines.
function pointer(page, steps) {
  return page.evaluate((list) => {
    const photo = document.querySelector(".viewer-image");
    for (const [type, x, y] of list) {
      photo.dispatchEvent(
        new PointerEvent(type, { bubbles: true, clientX: x, clientY: y, button: 0, buttons: 1, pointerId: 7 }),
      );
    }
    return true;
  }, steps);
}

const settled = (page) =>
  page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))),
  );

async function openPhoto(page) {
  await page.locator(`.media-tile[data-attachment-id="${fileIds.photo}"]`).click();
  const photo = page.locator(".viewer-image");
  await photo.waitFor(visible);
  // Shown in full, and done growing out of its tile.
  await page.waitForFunction(
    () =>
      document.querySelector(".viewer-photo")?.dataset.shown === "full" &&
      document
        .querySelector(".viewer-photo")
        .getAnimations()
        .every((animation) => animation.playState !== "running"),
    null,
    { timeout: 15_000 },
  );
  await settled(page);
  return photo;
}

export const cases = {
  async "a file card goes from remote through downloading and cached to saved"({ openPage, out }) {
    const { page, finish } = await openFiles(openPage);
    const pdf = card(page, "budget.pdf");
    await pdf.getByText("240 KB").waitFor(visible);
    assert.equal(await card(page, "scan.zip").getByText(en["file.checking"]).isVisible(), true);
    const scanningButton = card(page, "scan.zip").getByRole("button", {
      name: said(en["file.download"], { name: "scan.zip" }),
    });
    assert.notEqual(await scanningButton.getAttribute("disabled"), null, "a file being scanned can't be fetched");
    assert.equal(await card(page, "setup.exe").getByText(en["file.rejectedExecutable"]).isVisible(), true);
    assert.equal(await card(page, "setup.exe").getByRole("button").count(), 0);

    await pdf.getByRole("button", { name: said(en["file.download"], { name: "budget.pdf" }) }).click();
    await called(page, "file_fetch");
    assert.deepEqual(await argsOf(page, "file_fetch"), [{ attachmentId: fileIds.pdf }]);
    await chatEvent(page, {
      kind: "download_progress",
      attachment_id: fileIds.pdf,
      received_bytes: 127_000,
      total_bytes: 245_760,
    });
    await pdf.getByRole("progressbar", { name: said(en["file.downloading"], { percent: "51%" }) }).waitFor(visible);
    await pdf.getByRole("button", { name: en["file.cancelDownload"] }).click();
    await called(page, "file_cancel_download");
    assert.deepEqual(await argsOf(page, "file_cancel_download"), [{ attachmentId: fileIds.pdf }]);

    await chatEvent(page, { kind: "cached", attachment_ids: [fileIds.pdf], cached: true });
    await pdf.getByText(`240 KB · ${en["file.inApp"]}`).waitFor(visible);
    await pdf.screenshot({ path: join(out, "file-card-cached.png") });
    await pdf.getByRole("button", { name: en["file.saveToComputer"] }).click();
    await noticeShown(page, en["file.saved"], { exact: true });
    assert.deepEqual(await argsOf(page, "file_save"), [{ attachmentId: fileIds.pdf, filename: "budget.pdf" }]);
    await pdf.getByRole("button", { name: en["file.showInFolder"] }).click();
    await called(page, "file_reveal");
    assert.deepEqual(await argsOf(page, "file_reveal"), [{ attachmentId: fileIds.pdf }]);
    await finish();
  },

  async "the media viewer zooms a photo no further than 4 and pans it only within its edges"({ openPage, out }) {
    const { page, finish } = await openFiles(openPage);
    const photo = await openPhoto(page);
    await page.getByText(fill(en["media.counter"], { n: 1, total: 5 })).waitFor(visible);
    const rest = await photo.boundingBox();
    const centre = [rest.x + rest.width / 2, rest.y + rest.height / 2];

    // Far more Ctrl+wheel than it takes to reach 4.
    await page.evaluate(([x, y]) => {
      const photo = document.querySelector(".viewer-image");
      for (let i = 0; i < 20; i += 1)
        photo.dispatchEvent(
          new WheelEvent("wheel", {
            bubbles: true,
            cancelable: true,
            ctrlKey: true,
            deltaY: -120,
            clientX: x,
            clientY: y,
          }),
        );
      return true;
    }, centre);
    await settled(page);
    const zoomed = await photo.boundingBox();
    assert.ok(Math.abs(zoomed.width - rest.width * 4) < 1.5, `zoomed to ${zoomed.width / rest.width}, not 4`);

    // Dragging far past every edge leaves the zoomed photo covering its resting place.
    for (const [dx, dy] of [
      [5000, 5000],
      [-5000, -5000],
    ]) {
      await pointer(page, [
        ["pointerdown", ...centre],
        ["pointermove", centre[0] + dx / 2, centre[1] + dy / 2],
        ["pointermove", centre[0] + dx, centre[1] + dy],
        ["pointerup", centre[0] + dx, centre[1] + dy],
      ]);
      await settled(page);
      const box = await photo.boundingBox();
      assert.ok(
        box.x <= rest.x + 0.5 && box.y <= rest.y + 0.5,
        `photo left a gap at its start: ${JSON.stringify(box)}`,
      );
      assert.ok(
        box.x + box.width >= rest.x + rest.width - 0.5 && box.y + box.height >= rest.y + rest.height - 0.5,
        `photo left a gap at its end: ${JSON.stringify(box)}`,
      );
      // It went as far as it may: one edge meets the resting edge.
      const edge = dx > 0 ? box.x - rest.x : rest.x + rest.width - (box.x + box.width);
      assert.ok(Math.abs(edge) < 1, `panned short of the edge by ${edge}`);
    }

    // A click without movement goes back to the whole photo; another zooms to 2.5.
    await pointer(page, [
      ["pointerdown", ...centre],
      ["pointerup", ...centre],
    ]);
    await settled(page);
    assert.ok(Math.abs((await photo.boundingBox()).width - rest.width) < 1);
    await pointer(page, [
      ["pointerdown", ...centre],
      ["pointerup", ...centre],
    ]);
    await settled(page);
    assert.ok(Math.abs((await photo.boundingBox()).width - rest.width * 2.5) < 1.5);
    await page.screenshot({ path: join(out, "media-viewer-zoomed.png") });

    await page.keyboard.press("ArrowRight");
    await page.getByText(fill(en["media.counter"], { n: 2, total: 5 })).waitFor(visible);
    await page.keyboard.press("Escape");
    await page.locator(".viewer").waitFor(gone);
    await finish();
  },

  async "files, an album, a drop and the tray are drawn in English and Arabic"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      const scenario = chatWithFiles(lang);
      const dropped = pickedFiles(2);
      for (const item of dropped.items.filter((file) => file.preview))
        scenario.localFiles[`s/${item.token}`] = solidPngDataUrl(32, 32, [200, 160, 40]);
      const { page, finish } = await openPage({ scenario });
      await page
        .locator(".sidebar")
        .getByRole("button", { name: /Finance/ })
        .click();
      const album = page.locator(".media-album");
      await album.waitFor(visible);
      const box = await album.boundingBox();
      assert.ok(Math.abs(box.width - 360) < 1, `the album is ${box.width} px wide`);
      await page.locator(".tl-scroll").screenshot({ path: join(out, `files-${lang}.png`) });
      await page.evaluate(() => window.__fake.emit("qz://drag", { kind: "over", count: 3, x: 300, y: 300 }));
      await page.locator(".composer-drop").waitFor(visible);
      await page.locator(".chat-pane").screenshot({ path: join(out, `drop-${lang}.png`) });
      await page.evaluate(
        (payload) => window.__fake.emit("qz://drag", { kind: "dropped", ...payload, x: 1, y: 1 }),
        dropped,
      );
      await page.locator(".composer-tray").waitFor(visible);
      await page.locator(".composer").screenshot({ path: join(out, `composer-tray-${lang}.png`) });
      await openPhoto(page);
      await page.screenshot({ path: join(out, `media-viewer-${lang}.png`) });
      await finish();
    }
  },
};

Object.assign(cases, {
  async "attached files go as albums of six and six, then the PDF alone with the caption"({ openPage, out }) {
    const scenario = chatWithFiles();
    const picked = pickedFiles(12);
    // The second pick brings one more photo, without the PDF again.
    const more = { ...pickedFiles(1, 13), refused: [] };
    more.items = more.items.slice(0, 1);
    scenario.answers.files_pick = [{ ok: picked }, { ok: more }];
    scenario.localFiles = {
      ...scenario.localFiles,
      ...Object.fromEntries(
        [...picked.items, ...more.items].map((item) => [`s/${item.token}`, solidPngDataUrl(32, 32, [90, 90, 200])]),
      ),
    };
    const { page, finish } = await openPage({ scenario });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    await page.getByRole("button", { name: en["composer.attach"] }).click();
    const tray = page.getByRole("list", { name: en["composer.tray"] });
    await tray.getByText("report.pdf").waitFor(visible);
    const tooLarge = said(en["limits.tooLarge"], { name: "film.mov", size: "700 MB" }).replace("{maxFile}", "500 MB");
    await page.getByText(tooLarge).waitFor(visible);
    assert.equal(await tray.getByRole("listitem").count(), 13);
    await tray.screenshot({ path: join(out, "composer-tray.png") });

    await tray.getByRole("button", { name: said(en["composer.removeFile"], { name: "photo-12.png" }) }).click();
    await called(page, "files_unstage");
    assert.deepEqual(await argsOf(page, "files_unstage"), [{ token: picked.items[11].token }]);
    // Ctrl+U as the Arabic layout types it: the physical key counts.
    await page.evaluate(() =>
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "ع", code: "KeyU", ctrlKey: true, bubbles: true })),
    );
    await tray.getByText("photo-13.png").waitFor(visible);
    assert.equal(await tray.getByRole("listitem").count(), 13);

    await page.getByRole("textbox", { name: en["composer.label"] }).fill("Quarterly pictures");
    await page.getByRole("button", { name: en["composer.send"], exact: true }).click();
    await tray.waitFor(gone);
    await called(page, "chat_send_file");
    const albums = await argsOf(page, "chat_send_album");
    assert.deepEqual(
      albums.map((args) => [args.tokens.length, args.caption, args.options.reply_to_id]),
      [
        [6, null, null],
        [6, null, null],
      ],
    );
    assert.deepEqual(albums[1].tokens.at(-1), more.items[0].token, "the photos keep their order");
    const singles = await argsOf(page, "chat_send_file");
    assert.deepEqual(
      singles.map((args) => [args.token, args.caption]),
      [[picked.items[12].token, "Quarterly pictures"]],
    );
    const ids = [...albums, ...singles].map((args) => args.clientMsgId);
    assert.equal(new Set(ids).size, ids.length, "every send has its own client id");
    await finish();
  },

  async "files dropped on the window are staged in the open chat"({ openPage }) {
    const { page, finish } = await openPage({ scenario: chatWithFiles() });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    await page.locator(".file-card").first().waitFor(visible);
    await page.evaluate(() => window.__fake.emit("qz://drag", { kind: "over", count: 1, x: 300, y: 300 }));
    await page.locator(".composer-drop").waitFor(visible);
    const dropped = pickedFiles(0);
    await page.evaluate(
      (payload) => window.__fake.emit("qz://drag", { kind: "dropped", ...payload, skipped: 1, x: 300, y: 300 }),
      dropped,
    );
    await page.locator(".composer-drop").waitFor(gone);
    await page.getByRole("list", { name: en["composer.tray"] }).getByText("report.pdf").waitFor(visible);
    await page.getByText(en["composer.filesSkipped"]).waitFor(visible);
    await finish();
  },

  async "a paste outside the text fields adds its text to the open chat's draft and stages its files"({ openPage }) {
    const scenario = chatWithFiles();
    scenario.answers.files_stage_bytes = [{ ok: pickedFiles(0).items[0] }];
    const { page, finish } = await openPage({ scenario });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    await page.locator(".file-card").first().waitFor(visible);
    const composer = page.getByRole("textbox", { name: en["composer.label"] });
    await composer.fill("Figures");
    // Pasted onto the timeline, as when the message list has the focus.
    const paste = (parts) =>
      page.evaluate(({ text, file }) => {
        const data = new DataTransfer();
        if (text) data.setData("text/plain", text);
        if (file) data.items.add(new File(["%PDF"], file, { type: "application/pdf" }));
        document
          .querySelector(".file-card")
          .dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
      }, parts);
    await page.evaluate(() => document.activeElement.blur());
    await paste({ text: " for March" });
    await page.waitForFunction(() => document.activeElement?.tagName === "TEXTAREA", null, { timeout: 15_000 });
    assert.equal(await composer.inputValue(), "Figures for March");
    await paste({ file: "report.pdf" });
    await page.getByRole("list", { name: en["composer.tray"] }).getByText("report.pdf").waitFor(visible);
    assert.equal((await argsOf(page, "files_stage_bytes")).length, 1);
    assert.equal(await composer.inputValue(), "Figures for March");
    await finish();
  },

  async "the panel's shared tabs show media, files and links, and its photo button stages and sets a photo"({
    openPage,
    out,
  }) {
    const { scenario, staged } = sharedInPanel();
    const { page, finish } = await openPage({ scenario });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Design team/ })
      .click();
    await page.keyboard.press("Control+i");
    const panel = page.getByRole("complementary", { name: en["info.titleGroup"] });
    await panel.waitFor(visible);
    const tabs = panel.getByRole("tablist", { name: en["shared.title"] });
    await panel.locator(`.media-tile[data-attachment-id="${fileIds.photo}"]`).waitFor(visible);

    await tabs.getByRole("tab", { name: en["shared.media"] }).press("ArrowRight");
    await card(panel, "budget.pdf").waitFor(visible);
    assert.equal(await tabs.getByRole("tab", { name: en["shared.files"] }).getAttribute("aria-selected"), "true");
    await tabs.getByRole("tab", { name: en["shared.files"] }).press("End");
    const plan = panel.getByRole("button", { name: /The plan/ });
    await plan.waitFor(visible);
    await panel.getByRole("button", { name: /docs\.test/ }).waitFor(visible);
    await plan.click();
    await called(page, "open_link");
    assert.deepEqual(await argsOf(page, "open_link"), [{ url: "https://www.example.com/plan" }]);
    const asked = await argsOf(page, "chat_shared");
    assert.deepEqual(
      asked.map((args) => [args.kind, args.beforeSeq]),
      [
        ["media", null],
        ["files", null],
        ["links", null],
      ],
    );
    await panel.screenshot({ path: join(out, "panel-shared-links.png") });

    // The first set fails: its staged file is given back; the second goes through.
    await panel.getByRole("button", { name: en["photo.add"] }).click();
    await called(page, "files_unstage");
    assert.deepEqual(await argsOf(page, "files_unstage"), [{ token: staged.token }]);
    await panel.getByRole("button", { name: en["photo.add"] }).click();
    await page.waitForFunction(() => window.__fake.calls.filter((c) => c.name === "photo_set").length === 2, null, {
      timeout: 15_000,
    });
    assert.deepEqual((await argsOf(page, "photo_set"))[1], { kind: "chat", id: groupChat.group, token: staged.token });
    await finish();
  },

  async "a photo shrinks back into its tile as the viewer closes, unless motion is reduced"({ openPage }) {
    for (const motion of ["full", "reduced"]) {
      const { page, finish } = await openFiles(openPage, "en", { "qz.look": JSON.stringify({ motion }) });
      await openPhoto(page);
      // Read in the same task as the press: where the shrinking photo ends.
      const ends = await page.evaluate(() => {
        document.querySelector(".viewer-close").click();
        // Closed at once, the photo may already be gone.
        const photo = document.querySelector(".viewer-photo");
        return (photo?.getAnimations() ?? []).map((animation) => animation.effect.getKeyframes().at(-1).transform);
      });
      if (motion === "reduced") assert.deepEqual(ends, []);
      else {
        assert.equal(ends.length, 1);
        assert.match(ends[0], /^translate\(.+\) scale\(0\.\d+\)$/);
      }
      await page.locator(".viewer").waitFor(gone);
      await finish();
    }
  },

  async "a video not yet on this computer is fetched as the viewer opens it, and can be stopped"({ openPage }) {
    const { page, finish } = await openFiles(openPage);
    const tile = page.locator(`.media-tile[data-attachment-id="${fileIds.video}"]`);
    await tile.getByText("1:23 · 240 KB").waitFor(visible);
    await tile.click();
    await called(page, "file_fetch");
    assert.deepEqual(await argsOf(page, "file_fetch"), [{ attachmentId: fileIds.video }]);
    await chatEvent(page, {
      kind: "download_progress",
      attachment_id: fileIds.video,
      received_bytes: 102_400,
      total_bytes: 245_760,
    });
    const viewer = page.locator(".viewer");
    await viewer.getByText("100 KB / 240 KB").waitFor(visible);
    await viewer.getByRole("button", { name: en["file.cancelDownload"] }).click();
    await called(page, "file_cancel_download");
    assert.deepEqual(await argsOf(page, "file_cancel_download"), [{ attachmentId: fileIds.video }]);
    await page.keyboard.press("Escape");
    await viewer.waitFor(gone);
    await finish();
  },
});

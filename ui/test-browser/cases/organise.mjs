// Organising the chat list: dragging pinned chats and folders into a new order, the folder
// editor's name check, and the clear-or-delete dialog.

import assert from "node:assert/strict";
import { join } from "node:path";
import { folderIds, organised, pinnedIds } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { callsOf, waitForCalls } from "../calls.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };

// A text whose {name} the page fills between direction isolates.
const withName = (template, name) =>
  new RegExp(
    `^${template
      .split("{name}")
      .map((part) => part.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"))
      .join(`\u2068?${name}\u2069?`)}$`,
  );

// Presses the primary button on the element, moves the pointer down by `dy` in steps and lets
// go: the same pointer events a mouse sends.
const dragDown = (locator, dy) =>
  locator.evaluate(async (el, by) => {
    const box = el.getBoundingClientRect();
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const send = (target, type, at) =>
      target.dispatchEvent(
        new PointerEvent(type, { bubbles: true, button: 0, buttons: 1, clientX: x, clientY: at, pointerId: 1 }),
      );
    send(el, "pointerdown", y);
    for (let step = 1; step <= 6; step += 1) {
      send(window, "pointermove", y + (by * step) / 6);
      await new Promise((done) => requestAnimationFrame(done));
    }
    send(window, "pointerup", y + by);
    el.dispatchEvent(new MouseEvent("click", { bubbles: true, clientX: x, clientY: y + by }));
  }, dy);

async function openSettingsFolders(page, t) {
  await page.locator(".sidebar").getByRole("button", { name: t["settings.open"], exact: true }).click();
  await page
    .getByRole("navigation", { name: t["settings.title"] })
    .getByRole("button", { name: t["settings.folders"], exact: true })
    .click();
  await page.getByRole("heading", { name: t["settings.folders"], level: 2 }).waitFor(visible);
}

// The organised scenario with folders added up to ten.
function tenFolders() {
  const scenario = organised();
  const { folders } = scenario.after.chat_snapshot.find((e) => e.payload.kind === "folders").payload.list;
  for (let n = folders.length; n < 10; n += 1) {
    folders.push({ ...folders[2], id: `ffffffff-0000-4000-8000-0000000001${n}`, name: `Folder ${n}`, position: n });
  }
  return scenario;
}

const openNewMenu = async (page, t) => {
  await page.locator(".sidebar").getByRole("button", { name: t["chat.newMenu"], exact: true }).click();
  return page.getByRole("menu", { name: t["chat.newMenu"] });
};

export const cases = {
  async "the New menu opens the folder editor, or says why not with ten folders, and the strip's button the folders page"({
    openPage,
  }) {
    const { page, finish } = await openPage({ scenario: organised() });
    await page.locator(`.chat-row[data-chat="${pinnedIds[0]}"]`).waitFor(visible);
    let menu = await openNewMenu(page, en);
    await menu.getByRole("menuitem", { name: en["chat.newFolder"], exact: true }).click();
    const editor = page.getByRole("dialog", { name: en["folders.create"] });
    await editor.waitFor(visible);
    assert.equal(await menu.count(), 0, "the menu closed");
    await page.keyboard.press("Escape");
    await editor.waitFor({ state: "detached" });
    // Escape closes the menu and gives the focus back to its button.
    menu = await openNewMenu(page, en);
    await page.keyboard.press("Escape");
    await menu.waitFor({ state: "detached" });
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), en["chat.newMenu"]);
    await page.locator(".sidebar").getByRole("button", { name: en["folders.manage"], exact: true }).click();
    await page.getByRole("heading", { name: en["settings.folders"], level: 2 }).waitFor(visible);
    await finish();

    const full = await openPage({ scenario: tenFolders() });
    await full.page.locator(`.chat-row[data-chat="${pinnedIds[0]}"]`).waitFor(visible);
    await (await openNewMenu(full.page, en)).getByRole("menuitem", { name: en["chat.newFolder"], exact: true }).click();
    await full.page.getByText(en["folders.full"], { exact: true }).waitFor(visible);
    assert.equal(await full.page.getByRole("dialog", { name: en["folders.create"] }).count(), 0);
    await full.finish();
  },

  async "a pinned chat dragged below the next takes its place, and the drop opens nothing"({ openPage }) {
    const { page, finish } = await openPage({ scenario: organised() });
    const first = page.locator(`.chat-row[data-chat="${pinnedIds[0]}"]`);
    await first.waitFor(visible);
    const height = (await first.boundingBox()).height;
    await dragDown(first, height * 1.2);
    await waitForCalls(page, "chat_set_pins", 1);
    assert.deepEqual(await callsOf(page, "chat_set_pins"), [
      { folderId: null, chatIds: [pinnedIds[1], pinnedIds[0], pinnedIds[2]] },
    ]);
    assert.deepEqual(await callsOf(page, "chat_open"), [], "the click that ended the drag was swallowed");
    // A press that moves less than the threshold is a click, and opens the chat.
    await dragDown(page.locator(`.chat-row[data-chat="${pinnedIds[2]}"]`), 2);
    await waitForCalls(page, "chat_open", 1);
    assert.equal((await callsOf(page, "chat_set_pins")).length, 1, "no new order");
    await finish();
  },

  async "a folder dragged to the end of the folders page is sent in its new place"({ openPage }) {
    const { page, finish } = await openPage({ scenario: organised() });
    await openSettingsFolders(page, en);
    const first = page.locator(`.settings-list-row[data-drag-id="${folderIds[0]}"]`);
    await first.waitFor(visible);
    const height = (await first.boundingBox()).height;
    await dragDown(first, height * 2.2);
    await waitForCalls(page, "folders_reorder", 1);
    assert.deepEqual(await callsOf(page, "folders_reorder"), [{ ids: [folderIds[1], folderIds[2], folderIds[0]] }]);
    await page.getByRole("button", { name: withName(en["folders.moveUp"], "Later") }).click();
    await waitForCalls(page, "folders_reorder", 2);
    assert.deepEqual((await callsOf(page, "folders_reorder"))[1], { ids: [folderIds[0], folderIds[2], folderIds[1]] });
    await finish();
  },

  async "the folder editor refuses a long name before any call and saves a good one"({ openPage }) {
    const { page, finish } = await openPage({ scenario: organised() });
    await openSettingsFolders(page, en);
    await page.getByRole("button", { name: en["folders.create"], exact: true }).click();
    const editor = page.getByRole("dialog", { name: en["folders.create"] });
    const name = editor.getByRole("textbox", { name: en["folders.name"] });
    await name.fill("A folder name that is far too long");
    await editor.getByText(en["error.folders.name_invalid"]).waitFor(visible);
    await editor.getByRole("button", { name: en["folders.save"], exact: true }).click();
    assert.deepEqual(await callsOf(page, "folder_create"), [], "nothing was sent");
    await name.fill("  Projects  ");
    await editor.getByRole("checkbox", { name: en["folders.typeGroup"] }).click();
    await editor.getByText(en["folders.preview"].replace("{n}", "5")).waitFor(visible);
    await editor.getByRole("button", { name: en["folders.save"], exact: true }).click();
    await waitForCalls(page, "folder_create", 1);
    const [{ def }] = await callsOf(page, "folder_create");
    assert.equal(def.name, "Projects");
    assert.deepEqual(def.include_types, ["group"]);
    assert.equal(def.exclude_archived, true);
    await editor.waitFor({ state: "detached" });
    await finish();
  },

  async "the folder views and the clear dialog in both languages"({ openPage, out }) {
    for (const locale of ["en", "ar"]) {
      const t = texts[locale];
      const { page, finish } = await openPage({ scenario: organised(locale), settings: { "qz.lang": locale } });
      const row = page.locator(`.chat-row[data-chat="${pinnedIds[0]}"]`);
      await row.waitFor(visible);
      await row.press("Shift+F10");
      await page.getByRole("menuitem", { name: t["chat.clearHistory"], exact: true }).click();
      // The name sits in the title between direction isolates.
      const clear = page.getByRole("dialog", { name: /Pinned 1/ });
      await clear.waitFor(visible);
      await page.screenshot({ path: join(out, `clear-dialog-${locale}.png`) });
      await clear.getByRole("button", { name: t["chat.clear"], exact: true }).click();
      await waitForCalls(page, "chat_clear", 1);
      assert.deepEqual(await callsOf(page, "chat_clear"), [{ conversationId: pinnedIds[0], forBoth: false }]);
      await openSettingsFolders(page, t);
      await page.screenshot({ path: join(out, `folders-settings-${locale}.png`) });
      await page.getByRole("button", { name: withName(t["folders.editName"], "Work") }).click();
      const editor = page.getByRole("dialog", { name: t["folders.edit"] });
      await editor.waitFor(visible);
      await page.screenshot({ path: join(out, `folder-editor-${locale}.png`) });
      await finish();
    }
  },
};

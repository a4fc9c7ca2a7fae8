// The areas whose features this version of the app lacks: each keeps its title and its way back
// and says the feature is not available yet, and the welcome offers nothing that leads there;
// every settings section has its view.
// The stand-in shell refuses every command the program refuses, as the program does.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { restoredSignedIn } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };

// The commands the program answers with the unavailable error, as its command table (written
// from the program's rows) marks them: none while every feature is built.
const refusedCommands = (() => {
  const table = JSON.parse(readFileSync(new URL("../../src/commands/commandTable.json", import.meta.url), "utf8"));
  assert.ok(Array.isArray(table.commands) && table.commands.length > 0, "the command table lists the commands");
  return table.commands.filter((command) => command.unavailable).map((command) => command.name);
})();

function asThisBuild(scenario) {
  const refusal = [{ error: { code: "client.unavailable", request_id: null } }];
  for (const name of refusedCommands) scenario.answers[name] = refusal;
  return scenario;
}

function signedIn(locale = "en") {
  return asThisBuild(restoredSignedIn(locale));
}

function emptyAccount() {
  const scenario = signedIn();
  scenario.after.chat_snapshot = [
    { event: "qz://chat", payload: { kind: "connection", status: "online" } },
    { event: "qz://chat", payload: { kind: "conversations", items: [] } },
  ];
  return scenario;
}

async function openDesignTeam(page) {
  await page
    .locator(".sidebar")
    .getByRole("button", { name: /Design team/ })
    .click();
  await page.locator(".chat-head").getByText("Design team").waitFor(visible);
}

async function shot(page, out, area) {
  await page.screenshot({ path: join(out, `unavailable-${area}.png`) });
}

export const cases = {
  async "every settings section shows its own view under its title, and Escape leaves"({ openPage }) {
    const { page, finish } = await openPage({ scenario: signedIn() });
    await page.getByRole("heading", { name: en["welcome.waiting"] }).waitFor(visible);
    await page.keyboard.press("Control+,");
    const sections = page.getByRole("navigation", { name: en["settings.title"] }).getByRole("list").getByRole("button");
    const main = page.getByRole("main");
    // The settings come in from a file of their own: counted once they are drawn.
    await sections.first().waitFor(visible);
    const count = await sections.count();
    for (let i = 0; i < count; i += 1) {
      const button = sections.nth(i);
      const title = await button.textContent();
      await button.click();
      await main.getByRole("heading", { name: title, exact: true, level: 2 }).waitFor(visible);
      const section = await page.locator(".settings").getAttribute("data-section");
      // A section may still meet a command this build refuses, but in its own view.
      assert.equal(await main.locator(".empty-state").count(), 0, `${section} is built`);
    }
    await page.keyboard.press("Escape");
    await page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);
    await finish();
  },

  async "the search pane opens on its start screen and closes by its button or Escape"({ openPage, out }) {
    const { page, finish } = await openPage({ scenario: signedIn() });
    await page.getByRole("heading", { name: en["welcome.waiting"] }).waitFor(visible);
    const searchButton = page.locator(".sidebar").getByRole("button", { name: en["search.title"], exact: true });
    const pane = page.getByRole("region", { name: en["search.title"] });
    await searchButton.click();
    await pane.getByRole("heading", { name: en["search.title"], level: 2 }).waitFor(visible);
    await pane.getByText(en["search.startTitle"], { exact: true }).waitFor(visible);
    await shot(page, out, "search");
    await pane.getByRole("button", { name: en["search.close"] }).click();
    await pane.waitFor(gone);

    // Over an open chat, Escape closes the pane and leaves the chat open beneath it.
    await openDesignTeam(page);
    await searchButton.click();
    await pane.waitFor(visible);
    await page.keyboard.press("Escape");
    await pane.waitFor(gone);
    await page.locator(".chat-head").getByText("Design team").waitFor(visible);
    await finish();
  },

  async "the New chat dialog opens from its button and closes with Escape"({ openPage, out }) {
    const { page, finish } = await openPage({ scenario: signedIn() });
    await page.getByRole("heading", { name: en["welcome.waiting"] }).waitFor(visible);
    await page.locator(".sidebar").getByRole("button", { name: en["chat.newMenu"] }).click();
    await page.getByRole("menuitem", { name: en["chat.new"] }).click();
    const dialog = page.getByRole("dialog", { name: en["newChat.title"] });
    await dialog.getByLabel(en["newChat.searchLabel"]).waitFor(visible);
    await shot(page, out, "new-chat");
    await page.keyboard.press("Escape");
    await dialog.waitFor(gone);
    await finish();
  },

  async "the chat information panel opens with Ctrl+I and closes by its button"({ openPage, out }) {
    const { page, finish } = await openPage({ scenario: signedIn() });
    await openDesignTeam(page);
    await page.keyboard.press("Control+i");
    const panel = page.getByRole("complementary", { name: en["info.titleGroup"] });
    await panel.getByRole("heading", { name: "Design team", level: 3 }).waitFor(visible);
    await shot(page, out, "info");
    await panel.getByRole("button", { name: en["info.close"] }).click();
    await panel.waitFor(gone);
    await page.locator(".chat-head").getByText("Design team").waitFor(visible);
    await finish();
  },

  async "the welcome offers a new chat and the palette, with or without chats"({ openPage, out }) {
    const offers = [en["welcome.startFirst"], en["welcome.start"], en["welcome.find"]];
    const offered = async (page) => {
      const found = [];
      for (const name of offers)
        if ((await page.getByRole("button", { name, exact: true }).count()) > 0) found.push(name);
      return found;
    };

    const empty = await openPage({ scenario: emptyAccount() });
    await empty.page.getByText(en["welcome.bodyFirst"], { exact: true }).waitFor(visible);
    assert.deepEqual(await offered(empty.page), [en["welcome.startFirst"], en["welcome.find"]]);
    await empty.page.getByRole("heading", { name: en["welcome.getStarted"] }).waitFor(visible);
    await empty.page.locator(".sidebar").getByText(en["chat.emptyListBody"], { exact: true }).waitFor(visible);
    await empty.page.screenshot({ path: join(out, "welcome-empty-account.png") });
    await empty.finish();

    const withChats = await openPage({ scenario: signedIn() });
    await withChats.page.getByRole("heading", { name: en["welcome.waiting"] }).waitFor(visible);
    assert.deepEqual(await offered(withChats.page), [en["welcome.start"], en["welcome.find"]]);
    await withChats.finish();
  },
};

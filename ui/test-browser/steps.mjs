// Steps that cases in several files take: waiting for the page to be drawn, and opening a
// section of the settings.

import { texts } from "./texts.mjs";

const visible = { state: "visible", timeout: 15_000 };

// The next two frames have been drawn, so that a screenshot shows what the page now holds.
export const painted = (page) =>
  page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))),
  );

// The part of a text before its first placeholder, for texts the page completes itself.
export const before = (text) => text.split("{")[0];

// From the signed-in window, by its key: the settings' section of the given title key, once
// its heading shows. Resolves with the settings' main area.
export async function openSettingsSection(page, lang, section) {
  const words = texts[lang];
  await page.getByRole("heading", { name: words["shell.chats"], level: 1 }).waitFor(visible);
  await page.keyboard.press("Control+,");
  await page
    .getByRole("navigation", { name: words["settings.title"] })
    .getByRole("button", { name: words[section], exact: true })
    .click();
  const main = page.getByRole("main");
  await main.getByRole("heading", { name: words[section], level: 2 }).waitFor(visible);
  return main;
}

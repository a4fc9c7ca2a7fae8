// The page's languages at start and on a switch: a start draws its first screen in its own
// language, never English or a text's key first; the Arabic texts are fetched only when Arabic
// is to be shown.

import assert from "node:assert/strict";
import { restoredSignedIn, signedOut } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const { en, ar } = texts;
const visible = { state: "visible", timeout: 15_000 };

// English texts of a few words that read otherwise in Arabic; any of them on an Arabic screen is
// English shown where Arabic belongs.
const englishOnly = Object.entries(en)
  .filter(([key, text]) => !text.includes("{") && text.length >= 4 && text !== ar[key])
  .map(([, text]) => text);

function inEnglishOrKeys(text) {
  return [
    ...englishOnly.filter((words) => text.includes(words)),
    ...Object.keys(en).filter((key) => key.includes(".") && text.includes(key)),
  ];
}

// Whether the Arabic texts' script was fetched, by the engine's resource timing; null where the
// engine keeps no entry for the page's own scripts (WebKit's for the program's scheme).
async function arabicTextsFetched(page) {
  const scripts = await page.evaluate(() =>
    performance.getEntriesByType("resource").map((entry) => new URL(entry.name).pathname),
  );
  if (!scripts.some((path) => /^\/assets\/index-[^/]*\.js$/.test(path))) return null;
  return scripts.some((path) => /^\/assets\/ar-[^/]*\.js$/.test(path));
}

export const cases = {
  async "a start in Arabic draws its first screen in Arabic, never English or a text's key"({ openPage }) {
    for (const [name, scenario, shown] of [
      ["signed out", signedOut(), ar["signIn.v2Title"]],
      ["signed in", restoredSignedIn("ar"), ar["shell.chats"]],
    ]) {
      const { page, finish } = await openPage({ scenario, settings: { "qz.lang": "ar" } });
      await page.getByRole("heading", { name: shown }).waitFor(visible);
      const first = await page.evaluate(() => window.__firstText);
      assert.equal(first.lang, "ar", `${name}: the document was Arabic at the first text`);
      assert.equal(first.dir, "rtl", `${name}: right to left at the first text`);
      assert.match(first.text, /\p{Script=Arabic}/u, `${name}: the first text is Arabic`);
      assert.deepEqual(inEnglishOrKeys(first.text), [], `${name}: the first text "${first.text}" has English or keys`);
      await finish();
    }
  },

  async "a start asks for its language's text faces before its first text is laid out, the Arabic ones in Arabic only"({
    openPage,
  }) {
    const inter = "Inter Variable 100 900";
    const arabic = [400, 600, 700].map((weight) => `IBM Plex Sans Arabic ${weight}`);
    for (const [lang, scenario, shown, faces] of [
      ["en", signedOut(), en["signIn.v2Title"], [inter]],
      ["ar", signedOut(), ar["signIn.v2Title"], [...arabic, inter]],
      ["ar", restoredSignedIn("ar"), ar["shell.chats"], [...arabic, inter]],
    ]) {
      const { page, finish } = await openPage({ scenario, settings: { "qz.lang": lang } });
      await page.getByRole("heading", { name: shown }).waitFor(visible);
      const first = await page.evaluate(() => window.__firstText);
      assert.deepEqual(first.faces, faces, `${lang}: the faces asked for at the first text`);
      await finish();
    }
  },

  async "an English start fetches no Arabic texts, and a switch to Arabic shows them once they are in"({ openPage }) {
    const { page, finish } = await openPage({ scenario: signedOut(), settings: { "qz.lang": "en" } });
    await page.getByRole("heading", { name: en["signIn.v2Title"] }).waitFor(visible);
    const fetchedAtStart = await arabicTextsFetched(page);
    assert.notEqual(fetchedAtStart, true, "the Arabic texts were fetched for an English start");
    // Arabic is named in Arabic before its texts are in.
    await page.getByRole("button", { name: ar["langAr"], exact: true }).click();
    await page.getByRole("heading", { name: ar["signIn.v2Title"] }).waitFor(visible);
    assert.equal(await page.evaluate(() => document.documentElement.dir), "rtl");
    if (fetchedAtStart !== null) assert.equal(await arabicTextsFetched(page), true);
    assert.deepEqual(inEnglishOrKeys(await page.locator(".auth-card").textContent()), []);
    await page.getByRole("button", { name: en["langEn"], exact: true }).click();
    await page.getByRole("heading", { name: en["signIn.v2Title"] }).waitFor(visible);
    await finish();
  },
};

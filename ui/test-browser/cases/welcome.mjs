// An empty account's welcome offers what the app does: a first chat, the palette and the tips
// for sending a message, a file and a voice note, in English and Arabic.

import { join } from "node:path";
import { restoredSignedIn } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { painted } from "../steps.mjs";

const visible = { state: "visible", timeout: 15_000 };

export const cases = {
  async "an empty account's welcome offers a first chat and the three tips"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      const words = texts[lang];
      const scenario = restoredSignedIn(lang);
      scenario.after.chat_snapshot = scenario.after.chat_snapshot.map((e) =>
        e.payload.kind === "conversations" ? { ...e, payload: { ...e.payload, items: [] } } : e,
      );
      const { page, finish } = await openPage({ scenario, settings: { "qz.lang": lang } });
      const pane = page.locator(".empty-pane");
      await pane.getByRole("button", { name: words["welcome.startFirst"] }).waitFor(visible);
      await pane.getByRole("button", { name: words["welcome.find"] }).waitFor(visible);
      await pane.getByText(words["welcome.bodyFirst"]).waitFor(visible);
      for (const tip of ["Message", "File", "Voice"])
        await pane.getByText(words[`welcome.tip${tip}`], { exact: true }).waitFor(visible);
      await page.getByText(words["chat.emptyListBody"]).waitFor(visible);
      await painted(page);
      await page.screenshot({ path: join(out, `welcome-empty-${lang}.png`) });
      await pane.getByRole("button", { name: words["welcome.startFirst"] }).click();
      await page.getByRole("dialog", { name: words["newChat.title"] }).waitFor(visible);
      await finish();
    }
  },
};

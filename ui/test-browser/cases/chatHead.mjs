// The open chat's header: the line under the title follows presence and typing as the stand-in
// shell sends them, a status text comes first with a middle dot, and a channel shows its topic.
// The cases that draw the header leave a screenshot per language.

import assert from "node:assert/strict";
import { join } from "node:path";
import { channelChat, chatHeads, mixedChats, omar, sara, saraStatus } from "../scenarios.mjs";
import { fill, texts } from "../texts.mjs";

const visible = { state: "visible", timeout: 15_000 };
const { en } = texts;

const emitter = (page) => (payload) => page.evaluate((p) => window.__fake.emit("qz://chat", p), payload);

// The header's line as read, without the marks that isolate the values filled in.
function headLine() {
  return (document.querySelector(".chat-head-sub")?.textContent ?? "").replace(/[\u2066-\u2069]/g, "");
}

const lineBecomes = (page, wanted) =>
  page.waitForFunction(
    // Written out in the page: a function handed over is sent as its text alone.
    (want) => (document.querySelector(".chat-head-sub")?.textContent ?? "").replace(/[\u2066-\u2069]/g, "") === want,
    wanted,
    { timeout: 15_000 },
  );

async function openChat(page, lang, name) {
  const list = page.locator(".sidebar").getByRole("list", { name: texts[lang]["shell.chats"] });
  await list.getByRole("button", { name: new RegExp(name) }).click();
  await page.locator(".chat-head").getByText(name).waitFor(visible);
}

export const cases = {
  async "a direct chat's header says Online with the dot, then when the other person was last seen, and typing over both"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({ scenario: chatHeads("en"), settings: { "qz.lang": "en" } });
    const emit = emitter(page);
    await openChat(page, "en", omar.name);
    assert.equal(await page.evaluate(headLine), "omar", "the username while nothing is known of Omar's presence");

    await emit({ kind: "online", user_ids: [omar.id] });
    await lineBecomes(page, en["chat.online"]);
    const dot = await page.locator(".chat-head-sub .presence-dot").boundingBox();
    const words = await page.locator(".chat-head-sub").boundingBox();
    assert.ok(dot && dot.width >= 8 && dot.height >= 8, `the dot is drawn (${JSON.stringify(dot)})`);
    assert.ok(Math.abs(dot.x - words.x) <= 1, "the dot stands at the start of the line");
    await page.screenshot({ path: join(out, "chat-head-online-en.png") });

    // Offline with a time: midnight that began today on the page's clock.
    const midnight = await page.evaluate(() => {
      const at = new Date();
      at.setHours(0, 0, 0, 0);
      return at.toISOString();
    });
    await emit({ kind: "presence", user_id: omar.id, online: false, last_seen_at: midnight, last_seen: "recently" });
    await lineBecomes(page, fill(en["chat.seenToday"], { time: "0:00" }));
    assert.equal(await page.locator(".chat-head-sub .presence-dot").count(), 0, "the dot goes with Online");

    await emit({
      kind: "typing",
      conversation_id: mixedChats.latinPerson,
      user_id: omar.id,
      action: "recording_voice",
    });
    await lineBecomes(page, en["chat.recordingRow"]);
    await page.screenshot({ path: join(out, "chat-head-typing-en.png") });
    await emit({ kind: "typing", conversation_id: mixedChats.latinPerson, user_id: omar.id, action: "cancel" });
    await lineBecomes(page, fill(en["chat.seenToday"], { time: "0:00" }));

    // In a group the one typing is named; the member count comes back when the mark goes.
    await openChat(page, "en", "Design team");
    await lineBecomes(page, fill(en["chat.members"], { n: 4 }));
    await emit({ kind: "typing", conversation_id: mixedChats.latinGroup, user_id: omar.id, action: "typing" });
    await lineBecomes(page, fill(en["chat.typingOne"], { name: "Omar" }));
    await emit({ kind: "typing", conversation_id: mixedChats.latinGroup, user_id: omar.id, action: "cancel" });
    await lineBecomes(page, fill(en["chat.members"], { n: 4 }));
    await finish();
  },

  async "a direct chat's header puts the other person's status first, its emoji by the title, in either direction"({
    openPage,
    out,
  }) {
    for (const lang of ["en", "ar"]) {
      const t = texts[lang];
      const { page, finish } = await openPage({ scenario: chatHeads(lang), settings: { "qz.lang": lang } });
      await openChat(page, lang, sara.name);
      await page.locator(".chat-head-name").getByText(saraStatus.emoji).waitFor(visible);
      await emitter(page)({ kind: "online", user_ids: [sara.id] });
      await lineBecomes(
        page,
        fill(t["chat.statusThenLine"], { status: saraStatus.text[lang], line: t["chat.online"] }),
      );

      // The status stands on the start side of Online: left in English, right in Arabic.
      const parts = await page.evaluate(() => {
        const sub = document.querySelector(".chat-head-sub");
        const box = (el) => el.getBoundingClientRect();
        return { status: box(sub.querySelector("bdi")), online: box(sub.querySelector(".presence-dot").parentElement) };
      });
      const startFirst =
        lang === "ar" ? parts.status.left >= parts.online.right : parts.status.right <= parts.online.left;
      assert.ok(startFirst, `${lang}: the status comes first (${JSON.stringify(parts)})`);
      const title = await page.locator("#chat-title").boundingBox();
      const emoji = await page.locator(".chat-head-emoji").boundingBox();
      const after = lang === "ar" ? emoji.x + emoji.width <= title.x : emoji.x >= title.x + title.width;
      assert.ok(after, `${lang}: the emoji follows the name`);
      await page.screenshot({ path: join(out, `chat-head-status-${lang}.png`) });
      await finish();
    }
  },

  async "a channel's header shows its topic in place of its members"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      const { page, finish } = await openPage({ scenario: chatHeads(lang), settings: { "qz.lang": lang } });
      await openChat(page, lang, channelChat.title);
      await lineBecomes(page, channelChat.topic);
      await page.screenshot({ path: join(out, `chat-head-topic-${lang}.png`) });
      await finish();
    }
  },
};

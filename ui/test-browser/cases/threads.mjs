// The thread panel beside its chat: how the bubble opens it, the width it keeps, reading its
// last reply, and the reply box.

import assert from "node:assert/strict";
import { join } from "node:path";
import { chatWithThread, threadReply, threadRootSeq } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { callsOf, waitForCalls } from "../calls.mjs";

const visible = { state: "visible", timeout: 15_000 };

// "Finance" open, its root message's thread bar pressed, the replies shown.
// `moderation`, when given, is the record of "Finance" in the list.
async function openThreadPanel(openPage, { locale = "en", settings = {}, moderation = null, ...options } = {}) {
  const en = texts[locale];
  const scenario = chatWithThread({ locale, ...options });
  if (moderation) {
    for (const { payload } of scenario.after.chat_snapshot) {
      if (payload.kind !== "conversations") continue;
      payload.items = payload.items.map((row) => (row.title === "Finance" ? { ...row, moderation } : row));
    }
  }
  const opened = await openPage({ scenario, settings: { "qz.lang": locale, ...settings } });
  const { page } = opened;
  await page
    .locator(".sidebar")
    .getByRole("button", { name: /Finance/ })
    .click();
  const root = page.locator(`.tl-msg[data-seq="${threadRootSeq}"]`);
  await root.waitFor(visible);
  await root.locator(".bubble-thread-bar").click();
  const panel = page.locator(".thread-panel");
  await panel.getByText(en["thread.title"], { exact: false }).first().waitFor(visible);
  await panel.locator(".thread-reply-item").first().waitFor(visible);
  return { ...opened, panel, root, en };
}

const panelWidth = async (panel) => Math.round((await panel.boundingBox()).width);
// A width change is drawn once React has rendered the new width, which a busy machine can
// leave for a later task than the key press or the pointer events: wait for it, then compare.
async function widthIs(page, panel, px, what) {
  await page
    .waitForFunction(
      (want) => Math.round(document.querySelector(".thread-panel")?.getBoundingClientRect().width) === want,
      px,
      { timeout: 15_000 },
    )
    .catch(() => {});
  assert.equal(await panelWidth(panel), px, what);
}

export const cases = {
  async "the thread bar opens the thread with its root, replies and reply box"({ openPage }) {
    const { page, panel, en, finish } = await openThreadPanel(openPage);
    assert.deepEqual(await callsOf(page, "chat_open_thread"), [
      { rootId: "bbbbbbbb-0000-4000-8000-000000000003", aroundSeq: null },
    ]);
    await panel.getByText("Shall we move the review to Thursday?").waitFor(visible);
    assert.equal(await panel.locator(".thread-reply-item").count(), 4);
    await panel.getByText(en["thread.count"].replace("{n}", "4")).waitFor(visible);
    const box = panel.getByRole("textbox", { name: en["thread.box"] });
    await box.fill("  Thursday works  ");
    await box.press("Enter");
    await waitForCalls(page, "chat_send");
    const [sent] = await callsOf(page, "chat_send");
    assert.equal(sent.body, "Thursday works");
    assert.equal(sent.options.thread_root_id, "bbbbbbbb-0000-4000-8000-000000000003");
    assert.equal(sent.options.also_in_chat, false);
    assert.equal(await box.inputValue(), "");
    await page.keyboard.press("Escape");
    await panel.waitFor({ state: "detached" });
    await finish();
  },

  async "a reply in slow mode starts the wait on the thread's send button and the chat's alike"({ openPage }) {
    const moderation = { can_send: true, can_moderate: false, slow_mode_seconds: 30, next_send_at: null };
    const { page, panel, en, finish } = await openThreadPanel(openPage, { moderation });
    const waiting = new RegExp(`^${en["mod.slowWait"].split("{time}")[0]}`);
    const box = panel.getByRole("textbox", { name: en["thread.box"] });
    await box.fill("Thursday works");
    await box.press("Enter");
    await waitForCalls(page, "chat_send");
    const wait = panel.getByRole("button", { name: waiting });
    await wait.waitFor(visible);
    assert.match(await wait.textContent(), /^0:[0-3]\d$/);
    assert.equal(await wait.getAttribute("disabled"), "");
    // The wait is the chat's: the composer under it waits too, and nothing more goes out.
    await page.locator(".composer").getByRole("button", { name: waiting }).waitFor(visible);
    await box.fill("And Friday?");
    await box.press("Enter");
    assert.equal((await callsOf(page, "chat_send")).length, 1);
    assert.equal(await box.inputValue(), "And Friday?");
    await finish();
  },

  async "the thread panel keeps its width across openings and restarts"({ openPage }) {
    const first = await openThreadPanel(openPage);
    await widthIs(first.page, first.panel, 380, "the first width");
    const grip = first.panel.getByRole("separator", { name: first.en["thread.resize"] });
    await grip.press("ArrowLeft");
    await grip.press("ArrowLeft");
    await widthIs(first.page, first.panel, 420, "two steps towards the chat");
    // Dragged the other way, past the narrowest width.
    await grip.evaluate((el) => {
      const box = el.getBoundingClientRect();
      const at = (type, x) =>
        (type === "pointerdown" ? el : window).dispatchEvent(
          new PointerEvent(type, { bubbles: true, button: 0, clientX: x, clientY: box.top + 50, pointerId: 1 }),
        );
      at("pointerdown", box.left);
      at("pointermove", box.left + 60);
      at("pointermove", box.left + 400);
      at("pointerup", box.left + 400);
    });
    await widthIs(first.page, first.panel, 320, "dragged to the narrowest");
    await grip.press("ArrowLeft");
    await first.page.getByRole("button", { name: first.en["thread.close"], exact: true }).click();
    await first.panel.waitFor({ state: "detached" });
    await first.root.locator(".bubble-thread-bar").click();
    await first.panel.waitFor(visible);
    await widthIs(first.page, first.panel, 340, "kept when the thread opens again");
    const stored = await first.page.evaluate(() => localStorage.getItem("qz.threadWidth"));
    await first.finish();

    const again = await openThreadPanel(openPage, { settings: { "qz.threadWidth": stored } });
    await widthIs(again.page, again.panel, 340, "kept when the page starts again");
    await again.finish();
  },

  async "the last thread reply is read once the panel shows it"({ openPage }) {
    const { page, finish } = await openThreadPanel(openPage, { replies: 4, readUpTo: 1 });
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await waitForCalls(page, "chat_read_thread");
    const reads = await callsOf(page, "chat_read_thread");
    assert.deepEqual(reads.at(-1), { rootId: "bbbbbbbb-0000-4000-8000-000000000003", seq: 4 });
    await finish();
  },

  async "the threads view lists followed threads and a card opens its thread"({ openPage, out }) {
    const scenario = chatWithThread();
    const root = scenario.after.chat_open_thread[0].payload.root;
    scenario.answers.chat_threads = [
      {
        ok: {
          items: [{ root, last_replies: [threadReply(4), threadReply(3)], unread: 2 }],
          next_cursor: null,
          unread_threads: 1,
        },
      },
    ];
    const { page, finish } = await openPage({ scenario });
    const en = texts.en;
    const button = page.locator(".sidebar").getByRole("button", { name: en["threads.title"], exact: true });
    await button.click();
    const view = page.getByRole("region", { name: en["threads.title"] });
    const card = view.locator(".threads-card");
    await card.waitFor(visible);
    await card.getByText(en["threads.unread"].replace("{n}", "2")).waitFor(visible);
    const lines = await card.evaluate((el) =>
      [...el.querySelectorAll(".threads-line")].map((line) => line.textContent),
    );
    assert.ok(lines[1].includes("Thread reply 3") && lines[2].includes("Thread reply 4"), "replies oldest first");
    await page.screenshot({ path: join(out, "threads-view-en.png") });
    await card.click();
    await page.locator(".thread-panel .thread-reply-item").first().waitFor(visible);
    assert.equal(await view.count(), 0, "the view gave way to the chat");
    assert.deepEqual((await callsOf(page, "chat_open_thread")).at(-1), { rootId: root.id, aroundSeq: null });
    await finish();
  },

  async "a thread card glides to its new place when the order changes, unless motion is reduced"({ openPage }) {
    for (const reduced of [false, true]) {
      const scenario = chatWithThread();
      const first = scenario.after.chat_open_thread[0].payload.root;
      const second = { ...first, id: "bbbbbbbb-0000-4000-8000-000000000004", seq: 4, body: "Second root" };
      const page = (roots, unread) => ({
        ok: {
          items: roots.map((root) => ({ root, last_replies: [threadReply(1)], unread })),
          next_cursor: null,
          unread_threads: unread,
        },
      });
      // The count on start and the view's first page, then both again after the change.
      scenario.answers.chat_threads = [page([first, second], 1), page([first, second], 1), page([second, first], 2)];
      const opened = await openPage({ scenario });
      const en = texts.en;
      await opened.page.locator(".sidebar").getByRole("button", { name: en["threads.title"], exact: true }).click();
      const view = opened.page.getByRole("region", { name: en["threads.title"] });
      await view.locator(".threads-card").nth(1).waitFor(visible);
      await waitForCalls(opened.page, "chat_threads", 2);
      await opened.page.evaluate((reduce) => {
        window.__moved = [];
        const animate = Element.prototype.animate;
        Element.prototype.animate = function (...args) {
          window.__moved.push(this.getAttribute("data-thread"));
          return animate.apply(this, args);
        };
        const media = window.matchMedia.bind(window);
        window.matchMedia = (query) => {
          const list = media(query);
          if (reduce && query.includes("reduced-motion")) Object.defineProperty(list, "matches", { value: true });
          return list;
        };
        window.__fake.emit("qz://chat", { kind: "connection", status: "online" });
      }, reduced);
      await opened.page.waitForFunction(
        (id) => document.querySelector(".threads-cards li")?.getAttribute("data-thread") === id,
        second.id,
        { timeout: 15_000 },
      );
      const moved = await opened.page.evaluate(() => window.__moved);
      assert.deepEqual(moved.sort(), reduced ? [] : [first.id, second.id].sort(), `reduced motion: ${reduced}`);
      await opened.finish();
    }
  },

  async "the threads view in Arabic"({ openPage, out }) {
    const scenario = chatWithThread({ locale: "ar" });
    const root = scenario.after.chat_open_thread[0].payload.root;
    scenario.answers.chat_threads = [
      {
        ok: {
          items: [{ root, last_replies: [threadReply(2, "ar")], unread: 1 }],
          next_cursor: null,
          unread_threads: 1,
        },
      },
    ];
    const { page, finish } = await openPage({ scenario, settings: { "qz.lang": "ar" } });
    const ar = texts.ar;
    await page.locator(".sidebar").getByRole("button", { name: ar["threads.title"], exact: true }).click();
    await page.getByRole("region", { name: ar["threads.title"] }).locator(".threads-card").waitFor(visible);
    await page.screenshot({ path: join(out, "threads-view-ar.png") });
    await finish();
  },

  async "the thread panel in both languages"({ openPage, out }) {
    for (const locale of ["en", "ar"]) {
      const { page, finish } = await openThreadPanel(openPage, { locale });
      await page.screenshot({ path: join(out, `thread-panel-${locale}.png`) });
      await finish();
    }
  },
};

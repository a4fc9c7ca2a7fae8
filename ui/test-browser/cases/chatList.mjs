// The chat list with a thousand chats: only the rows near the view are in the page, each telling
// its place in the whole list, while the keys, the filters, the open chat's row and right to left
// all work as with a short list.

import assert from "node:assert/strict";
import { join } from "node:path";
import { manyChats, me, wholeHistory } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const visible = { state: "visible", timeout: 15_000 };
const total = 1002;

// The scenario's chats, to work out what each list must hold.
const chatsOf = (scenario) =>
  scenario.after.chat_snapshot.find((e) => e.payload.kind === "conversations").payload.items;

async function openList(openPage, locale = "en") {
  const scenario = manyChats(total, locale);
  const opened = await openPage({ scenario, settings: { "qz.lang": locale } });
  const list = opened.page.locator(".sidebar").getByRole("list", { name: texts[locale]["shell.chats"] });
  await list.getByRole("button", { name: /Chat 701/ }).waitFor(visible);
  return { ...opened, list, chats: chatsOf(scenario) };
}

// The drawn rows: their place, the size of the list they tell, and their chat's name.
const drawnRows = (list) =>
  list.evaluate((ul) =>
    [...ul.querySelectorAll(":scope > li[data-key]")].map((li) => ({
      at: Number(li.getAttribute("aria-posinset")),
      of: Number(li.getAttribute("aria-setsize")),
      name: li.querySelector(".chat-row-name")?.textContent ?? "",
    })),
  );

// The focused row's place, and whether it lies inside the list's box.
const focusedRow = (list) =>
  list.evaluate((ul) => {
    const row = document.activeElement?.closest("li[data-key]");
    if (!row || !ul.contains(row)) return null;
    const box = ul.getBoundingClientRect();
    const at = row.getBoundingClientRect();
    return {
      at: Number(row.getAttribute("aria-posinset")),
      name: row.querySelector(".chat-row-name")?.textContent ?? "",
      inView: at.top >= box.top - 1 && at.bottom <= box.bottom + 1,
    };
  });

const frames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

// The first screen the program sends of a long kept list before the whole of it: the 50 newest
// rows that are neither archived nor requests, the four newest archived ones (the archive's row
// names them), and every pinned, unread or requesting one.
function headOf(items, myId) {
  const newest = [...items].sort((a, b) => (b.last_message_at ?? "").localeCompare(a.last_message_at ?? ""));
  let shown = 0;
  let archived = 0;
  return newest.filter((c) => {
    const request = Boolean(c.request) && c.request.by_user_id !== myId;
    if (!c.settings.archived_at && !request && shown < 50) {
      shown += 1;
      return true;
    }
    if (c.settings.archived_at && !request && archived < 4) {
      archived += 1;
      return true;
    }
    return request || Boolean(c.settings.pinned_at) || c.unread_count > 0;
  });
}

export const cases = {
  async "a list of a thousand chats draws only the rows near the view, each telling its place, in both directions"({
    openPage,
    out,
  }) {
    for (const locale of ["en", "ar"]) {
      const { page, finish, list, chats } = await openList(openPage, locale);
      const archived = chats.filter((c) => c.settings.archived_at).length;
      // The archive's row, then every chat that is not archived.
      const size = 1 + chats.length - archived;
      const top = await drawnRows(list);
      assert.ok(top.length < 60, `${locale}: ${top.length} rows drawn of ${size}`);
      assert.deepEqual(
        top.slice(0, 3).map((row) => [row.at, row.name]),
        [
          [1, texts[locale]["org.archivedRow"]],
          [2, "Chat 701"],
          [3, "Chat 901"],
        ],
        `${locale}: the archive's row, then the pinned chats in their order`,
      );
      assert.ok(
        top.every((row, i) => row.of === size && row.at === i + 1),
        `${locale}: the rows tell their places`,
      );
      const pinMark = list.getByRole("button", { name: /Chat 701/ }).getByText(texts[locale]["org.pinnedMark"]);
      assert.ok(await pinMark.isVisible(), `${locale}: the pinned row shows its mark`);

      await list.evaluate((ul) => (ul.scrollTop = ul.scrollHeight));
      await list.getByRole("button", { name: /Chat 999/ }).waitFor(visible);
      await frames(page);
      const lastShown = await list.evaluate((ul) => {
        const last = [...ul.querySelectorAll(":scope > li[data-key]")].at(-1).getBoundingClientRect();
        return last.bottom <= ul.getBoundingClientRect().bottom + 1;
      });
      assert.ok(lastShown, `${locale}: scrolled to the end, the last row is in view`);
      const end = await drawnRows(list);
      assert.ok(end.length < 60, `${locale}: ${end.length} rows drawn at the end`);
      assert.deepEqual(end.at(-1), { at: size, of: size, name: "Chat 999" }, `${locale}: the last row`);
      if (locale === "ar") {
        const sidebar = await page.locator(".sidebar").boundingBox();
        const main = await page.locator(".shell-main").boundingBox();
        assert.ok(sidebar.x > main.x, "the list stands on the right");
        await page.screenshot({ path: join(out, "chat-list-long-end-ar.png") });
      }
      await finish();
    }
  },

  async "a first screen of the list, then the whole list in its place, keeps the open chat, the scroll and the counts"({
    openPage,
  }) {
    const scenario = manyChats(total);
    const listEvent = scenario.after.chat_snapshot.find((e) => e.payload.kind === "conversations");
    const whole = listEvent.payload.items;
    const head = headOf(whole, me("en").id);
    listEvent.payload = { kind: "conversations", items: head };
    const { page, finish } = await openPage({ scenario });
    const list = page.locator(".sidebar").getByRole("list", { name: texts.en["shell.chats"] });
    await list.getByRole("button", { name: /Chat 701/ }).waitFor(visible);
    const unreadTab = page.getByRole("tab", { name: new RegExp(texts.en["chat.filterUnread"]) });
    const unreadCount = () => unreadTab.locator(".chat-tab-count").textContent();
    const countBefore = await unreadCount();

    const open = list.getByRole("button", { name: /Chat 3\b/ });
    await open.click();
    await page.locator(".chat-head").getByText("Chat 3").waitFor(visible);
    await list.evaluate((ul) => (ul.scrollTop = 3 * 64));
    await frames(page);
    const before = { top: await list.evaluate((ul) => ul.scrollTop), rows: await drawnRows(list) };

    // Watched from here: the list must never be emptied nor start with another row.
    await list.evaluate((ul) => {
      const names = () => [...ul.querySelectorAll(":scope > li[data-key] .chat-row-name")].map((n) => n.textContent);
      const first = names()[0];
      window.__listFlickered = false;
      new MutationObserver(() => {
        const now = names();
        if (now.length === 0 || now[0] !== first) window.__listFlickered = true;
      }).observe(ul, { childList: true, subtree: true, characterData: true });
    });
    await page.evaluate((items) => window.__fake.emit("qz://chat", { kind: "conversations", items }), whole);
    const size = 1 + whole.filter((c) => !c.settings.archived_at).length;
    await page.waitForFunction(
      (of) => document.querySelector(".sidebar li[data-key]")?.getAttribute("aria-setsize") === String(of),
      size,
      { timeout: 15_000 },
    );
    await frames(page);

    const after = { top: await list.evaluate((ul) => ul.scrollTop), rows: await drawnRows(list) };
    assert.equal(after.top, before.top, "the scroll position holds");
    assert.deepEqual(
      after.rows.slice(0, 8).map((r) => [r.at, r.name]),
      before.rows.slice(0, 8).map((r) => [r.at, r.name]),
      "the rows on the screen stay where they were",
    );
    assert.ok(
      after.rows.every((r) => r.of === size),
      "the list tells the whole list's size",
    );
    assert.equal(await page.evaluate(() => window.__listFlickered), false, "no frame without the rows");
    assert.equal(await open.getAttribute("aria-current"), "true", "the open chat stays open and marked");
    await page.locator(".chat-head").getByText("Chat 3").waitFor(visible);
    const unread = whole.filter((c) => c.unread_count > 0 && !c.settings.archived_at && !c.settings.muted_until);
    assert.equal(countBefore, String(unread.length), "the head's unread count is the whole list's");
    assert.equal(await unreadCount(), countBefore, "and it holds");
    await finish();
  },

  async "the keys move through a long list, drawing and showing the rows they reach"({ openPage }) {
    const { page, finish, list, chats } = await openList(openPage);
    const size = 1 + chats.filter((c) => !c.settings.archived_at).length;
    const first = list.getByRole("button", { name: /Chat 701/ });
    await first.press("ArrowUp");
    assert.deepEqual(await focusedRow(list), { at: 1, name: texts.en["org.archivedRow"], inView: true });
    // Each step waits for its frame: the list draws on its scroll events.
    const steps = [
      ["End", size, "Chat 999"],
      ["ArrowUp", size - 1, "Chat 998"],
      ["Home", 1, texts.en["org.archivedRow"]],
      ["ArrowDown", 2, "Chat 701"],
    ];
    for (const [key, at, name] of steps) {
      await page.keyboard.press(key);
      await frames(page);
      assert.deepEqual(await focusedRow(list), { at, name, inView: true }, `after ${key}`);
    }
    // Tab goes from row to row past the ones drawn at first.
    for (let n = 0; n < 30; n += 1) await page.keyboard.press("Tab");
    await frames(page);
    const tabbed = await focusedRow(list);
    assert.deepEqual([tabbed.at, tabbed.inView], [32, true], `after 30 tabs: ${JSON.stringify(tabbed)}`);
    assert.ok((await drawnRows(list)).length < 60, "the list still draws only what is near the view");

    // Tabs faster than the frames, as a held key on a busy machine gives them: each moves the
    // focus to what follows in the page before the list's scroll event has drawn further rows,
    // so the next row must be in the page already. Each step is a task of its own, as a key is.
    const run = await page.evaluate(async () => {
      for (let n = 0; n < 30; n += 1) {
        const next = document.activeElement?.closest("li[data-key]")?.nextElementSibling;
        const row = next?.matches("li[data-key]") ? next.querySelector(".chat-row") : null;
        if (!row) return { leftAfter: n };
        row.focus();
        await new Promise((step) => setTimeout(step, 0));
      }
      return { at: Number(document.activeElement.closest("li[data-key]").getAttribute("aria-posinset")) };
    });
    assert.deepEqual(run, { at: 62 }, "thirty tabs between two frames stay in the list");
    await frames(page);
    assert.ok((await drawnRows(list)).length < 60, "and the list draws only what is near the view again");
    await finish();
  },

  async "the open chat's row stays in the page when the list scrolls away, and the filters keep their rows"({
    openPage,
  }) {
    const { page, finish, list, chats } = await openList(openPage);
    const target = chats.find((c) => c.title === "Chat 504");
    await page.evaluate((event) => window.__fake.emit(event.event, event.payload), wholeHistory(target.id, 3));
    await list.evaluate((ul) => (ul.scrollTop = 500 * 64));
    const row = list.getByRole("button", { name: /Chat 504/ });
    await row.click();
    await page.locator(".chat-head").getByText("Chat 504").waitFor(visible);
    await list.evaluate((ul) => (ul.scrollTop = 0));
    await list.getByRole("button", { name: /Chat 701/ }).waitFor(visible);
    assert.equal(await row.getAttribute("aria-current"), "true", "the open row is still in the page, marked");
    assert.ok((await drawnRows(list)).length < 60, "and the rows between are not");

    // The unread filter: every unread chat that is not archived (the open chat is read, so it does
    // not come along); its tab counts those that are not muted.
    const unread = chats.filter((c) => c.unread_count > 0 && !c.settings.archived_at);
    const counted = unread.filter((c) => !c.settings.muted_until).length;
    const tab = page.getByRole("tab", { name: new RegExp(texts.en["chat.filterUnread"]) });
    assert.equal(await tab.locator(".chat-tab-count").textContent(), String(counted));
    await tab.click();
    await list.getByRole("button", { name: /Design team/ }).waitFor(visible);
    const rows = await drawnRows(list);
    assert.ok(
      rows.every((r) => r.of === unread.length),
      `the unread list holds its ${unread.length} chats: ${JSON.stringify(rows.slice(0, 3))}`,
    );
    assert.ok(rows.length < 60, `${rows.length} rows drawn`);
    await page.getByRole("tab", { name: new RegExp(texts.en["chat.filterAll"]) }).click();
    await list.getByRole("button", { name: /Chat 701/ }).waitFor(visible);
    await finish();
  },
};

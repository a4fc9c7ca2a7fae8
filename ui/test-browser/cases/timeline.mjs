// The open chat's timeline: where it stands between the bars above it and the composer below,
// what the message menu does to it, and how incoming bubbles stand against the wallpaper.

import assert from "node:assert/strict";
import { join } from "node:path";
import { callsOf, waitForCalls } from "../calls.mjs";
import { chatOfSize, chatWithLinks, messageLinks } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };
const connection = (status) => ({ event: "qz://chat", payload: { kind: "connection", status } });

// "Finance" with `total` messages; `offline` sends the connection down before the chat opens.
// From the frame the newest message is first drawn, every frame notes how far the view is from
// the end (`belowEndByFrame`), so a view that gets there only a frame late is seen.
async function openChat(openPage, { total, offline = false, colorScheme }) {
  const scenario = chatOfSize(total);
  if (offline) scenario.after.chat_snapshot = [...scenario.after.chat_snapshot, connection("offline")];
  const opened = await openPage({ scenario, colorScheme });
  const list = opened.page.locator(".sidebar").getByRole("button", { name: /Finance/ });
  await list.waitFor(visible);
  // Fonts that arrive late resize the list outside any render; the case is about the renders.
  await opened.page.evaluate(() => document.fonts.ready.then(() => true));
  await opened.page.evaluate((seq) => {
    window.__belowEnd = [];
    const note = () => {
      const box = document.querySelector(".tl-scroll");
      if (box?.querySelector(`.tl-msg[data-seq="${seq}"]`)) {
        window.__belowEnd.push(box.scrollHeight - box.scrollTop - box.clientHeight);
      }
      if (window.__belowEnd.length < 30) requestAnimationFrame(note);
    };
    requestAnimationFrame(note);
  }, total);
  await list.click();
  await opened.page.locator(`.tl-msg[data-seq="${total}"]`).waitFor(visible);
  await opened.page.waitForFunction(() => window.__belowEnd.length >= 30, null, { timeout: 15_000 });
  const belowEndByFrame = await opened.page.evaluate(() => window.__belowEnd);
  return { ...opened, belowEndByFrame };
}

// Two frames: what a change moved has been laid out and scrolled.
const settle = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

const goOffline = async (page, status = "offline") => {
  await page.evaluate((event) => window.__fake.emit(event.event, event.payload), connection(status));
  await page.locator(".connection-banner").waitFor({ state: status === "offline" ? "visible" : "detached" });
  await settle(page);
};

// Where the pieces of the pane stand, in window pixels.
const layout = (page) =>
  page.evaluate(() => {
    const edges = (el) => {
      if (!el) return null;
      const { top, bottom } = el.getBoundingClientRect();
      return { top, bottom };
    };
    const box = (selector) => edges(document.querySelector(selector));
    const scroller = document.querySelector(".tl-scroll");
    return {
      banner: box(".connection-banner"),
      firstDay: box(".tl-day"),
      newest: edges([...document.querySelectorAll(".tl-msg")].at(-1)),
      scroller: box(".tl-scroll"),
      composer: box(".composer"),
      belowEnd: scroller.scrollHeight - scroller.scrollTop - scroller.clientHeight,
      scrollTop: scroller.scrollTop,
    };
  });

function assertNewestInView(at, what) {
  assert.ok(at.belowEnd < 1, `${what}: scrolled to the end (${at.belowEnd}px left)`);
  assert.ok(at.newest.bottom <= at.composer.top, `${what}: the newest message ends above the composer`);
  assert.ok(
    at.newest.bottom <= at.scroller.bottom && at.newest.top >= at.scroller.top,
    `${what}: the newest message is inside the timeline`,
  );
}

export const cases = {
  async "a message's web link, e-mail address and phone number open on the desktop, the page staying"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({ scenario: chatWithLinks() });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    const message = page.locator('.tl-msg[data-seq="1"]');
    const { url, email, phone } = messageLinks;
    const address = await page.evaluate(() => location.href);
    await message.getByRole("link", { name: url }).click();
    await waitForCalls(page, "open_link");
    assert.deepEqual(await callsOf(page, "open_link"), [{ url }]);
    await message.getByRole("button", { name: email }).click();
    await message.getByRole("menuitem", { name: en["contact.write"] }).click();
    await message.getByRole("button", { name: phone }).click();
    // The newest message's menu opens above its number, clear of the composer.
    await page.screenshot({ path: join(out, "message-contact-menu.png") });
    await message.getByRole("menuitem", { name: en["contact.call"] }).click();
    await waitForCalls(page, "open_contact", 2);
    assert.deepEqual(await callsOf(page, "open_contact"), [
      { kind: "email", value: email },
      { kind: "phone", value: phone },
    ]);
    assert.equal(await page.evaluate(() => location.href), address);
    await finish();
  },
  async "a long chat opens at its end and stays there as the banner and the composer's note come and go"({
    openPage,
    out,
  }) {
    for (const offline of [true, false]) {
      const { page, finish, belowEndByFrame } = await openChat(openPage, { total: 60, offline });
      assert.ok(
        belowEndByFrame.every((px) => px < 1),
        `at the end from the first frame (px above it by frame: ${belowEndByFrame.join(" ")})`,
      );
      if (!offline) {
        assertNewestInView(await layout(page), "online");
        await goOffline(page);
      }
      await page.getByText(en["conn.keepTyping"]).waitFor(visible);
      const down = await layout(page);
      assert.ok(down.banner.bottom <= down.scroller.top, "the banner stands above the timeline");
      assertNewestInView(down, offline ? "opened offline" : "gone offline");
      if (offline) await page.screenshot({ path: join(out, "timeline-long-offline-en.png") });
      await goOffline(page, "online");
      assertNewestInView(await layout(page), "back online");
      await finish();
    }
  },

  async "a short chat sits against the composer, under the banner"({ openPage, out }) {
    const { page, finish } = await openChat(openPage, { total: 3 });
    const online = await layout(page);
    assert.ok(online.scroller.bottom - online.newest.bottom <= 24, "the newest message sits at the end of the pane");
    assert.ok(online.firstDay.top >= online.scroller.top, "the whole chat shows");
    await goOffline(page);
    const down = await layout(page);
    assert.ok(down.firstDay.top >= down.banner.bottom, "the first date is below the banner");
    assert.ok(down.scroller.bottom - down.newest.bottom <= 24, "the newest message stays at the end");
    assertNewestInView(down, "offline");
    await page.screenshot({ path: join(out, "timeline-short-offline-en.png") });
    await finish();
  },

  async "opening a message's menu moves nothing in the timeline"({ openPage, out }) {
    const { page, finish } = await openChat(openPage, { total: 60 });
    // The newest message from someone else and the own newest message, the last at the very end.
    for (const seq of [59, 60]) {
      const message = page.locator(`.tl-msg[data-seq="${seq}"]`);
      const before = { ...(await layout(page)), message: await message.boundingBox() };
      await message.getByRole("button", { name: en["chat.more"] }).click();
      const menu = page.getByRole("menu");
      await menu.waitFor(visible);
      await settle(page);
      const after = { ...(await layout(page)), message: await message.boundingBox() };
      assert.equal(after.scrollTop, before.scrollTop, `message ${seq}: the timeline did not scroll`);
      assert.deepEqual(after.message, before.message, `message ${seq}: the message did not move`);
      const place = await menu.boundingBox();
      assert.ok(place.y >= 0 && place.y + place.height <= 800, `message ${seq}: the menu is inside the window`);
      assert.equal(
        await page.evaluate(() => document.activeElement?.getAttribute("role")),
        "menuitem",
        "the menu took the focus",
      );
      if (seq === 60) await page.screenshot({ path: join(out, "timeline-menu-open-en.png") });
      await page.keyboard.press("Escape");
      await menu.waitFor({ state: "detached" });
      assert.equal((await layout(page)).scrollTop, before.scrollTop, `message ${seq}: closing did not scroll`);
    }
    await finish();
  },

  async "incoming bubbles stand apart from the wallpaper in both themes"({ openPage, out }) {
    for (const colorScheme of ["light", "dark"]) {
      const { page, finish } = await openChat(openPage, { total: 3, colorScheme });
      const contrast = await page.evaluate(() => {
        const rgb = (text) =>
          text
            .match(/\d+(\.\d+)?/g)
            .slice(0, 3)
            .map(Number);
        const luminance = (colour) => {
          const [r, g, b] = rgb(colour).map((c) => {
            const s = c / 255;
            return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
          });
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        const ratio = (a, b) => {
          const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
          return (hi + 0.05) / (lo + 0.05);
        };
        const wallpaper = getComputedStyle(document.querySelector(".shell-main")).backgroundColor;
        const bubble = getComputedStyle(document.querySelector(".tl-msg:not(.tl-own) .bubble"));
        // The edge is the first colour of the bubble's shadow ring.
        const edge = bubble.boxShadow.match(/rgba?\([^)]*\)/)?.[0] ?? bubble.backgroundColor;
        return { edge: ratio(edge, wallpaper), fill: ratio(bubble.backgroundColor, wallpaper) };
      });
      assert.ok(
        Math.max(contrast.edge, contrast.fill) >= 1.3,
        `${colorScheme}: the bubble's edge or fill stands out (${JSON.stringify(contrast)})`,
      );
      await page.locator(".tl-scroll").screenshot({ path: join(out, `timeline-bubbles-${colorScheme}.png`) });
      await finish();
    }
  },

  async "a chat scrolled far up keeps only the messages near the view drawn, and they come back in place"({
    openPage,
  }) {
    const total = 1500;
    const { page, finish } = await openChat(openPage, { total });
    // Up to the first message a screen at a time, then back down to the end: each step notes the
    // first message in view, and two frames later (drawn and laid out again) where it went. On the
    // way down every message moves by the step, whether it stayed drawn or came back. The trip goes
    // a few dozen steps per evaluation, so that no one evaluation nears the script timeout on a
    // busy machine.
    await page.evaluate(() => {
      const box = document.querySelector(".tl-scroll");
      const rows = () => [...box.querySelectorAll(".tl-msg[data-seq]")];
      const firstInView = () => {
        const top = box.getBoundingClientRect().top;
        const row = rows().find((m) => m.getBoundingClientRect().bottom > top + 1);
        return row && { seq: row.dataset.seq, top: row.getBoundingClientRect().top };
      };
      const frame = () => new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next)));
      const trip = { up: true, reachedTop: false, done: false, mostDrawn: 0, worstJump: 0, steps: 0 };
      const atTop = () => box.scrollTop <= 0 && box.querySelector('.tl-msg[data-seq="1"]');
      const atEnd = () => box.scrollHeight - box.scrollTop - box.clientHeight <= 1;
      window.__tripOn = async (count) => {
        for (let taken = 0; taken < count && !trip.done; taken += 1) {
          if (trip.up && (atTop() || trip.steps >= 2000)) {
            trip.up = false;
            trip.reachedTop = box.scrollTop <= 0;
          }
          if (!trip.up && (atEnd() || trip.steps >= 4000)) {
            trip.done = true;
            break;
          }
          trip.steps += 1;
          const before = trip.up ? null : firstInView();
          const from = box.scrollTop;
          box.scrollTop += trip.up ? -box.clientHeight : box.clientHeight;
          const moved = box.scrollTop - from;
          await frame();
          trip.mostDrawn = Math.max(trip.mostDrawn, rows().length);
          const row = before && box.querySelector(`.tl-msg[data-seq="${before.seq}"]`);
          if (row)
            trip.worstJump = Math.max(trip.worstJump, Math.abs(row.getBoundingClientRect().top - (before.top - moved)));
        }
        return trip;
      };
    });
    let trip;
    do trip = await page.evaluate((count) => window.__tripOn(count), 25);
    while (!trip.done);
    assert.ok(trip.reachedTop, "the first message was reached");
    assert.ok(trip.mostDrawn < 150, `at most ${trip.mostDrawn} of ${total} messages were in the page at once`);
    assert.ok(trip.worstJump <= 2, `on the way down nothing jumped (${trip.worstJump}px at worst)`);
    assertNewestInView(await layout(page), "back at the end");
    await finish();
  },

  async "a chat flung far up shows messages in every frame of the fling, never an empty view"({ openPage }) {
    // Each step scrolls far past the drawn rows: between two frames, as a wheel or a drag of the
    // scroll bar does, or in a frame's callback, as a script's animation does (the scroll event of
    // that frame's step comes only with the next frame, so the first is not counted). The frame
    // that shows a step is looked at after its layout and before its paint: a size observer's
    // callback runs there, on a mark resized with each step. In the longer chat the fling reaches
    // past the built items, whose real heights move everything below them.
    for (const { way, total, stepPx } of [
      { way: "between frames", total: 1500, stepPx: 1500 },
      { way: "in a frame's callback", total: 1500, stepPx: 1500 },
      { way: "in a frame's callback", total: 10_000, stepPx: 2000 },
    ]) {
      const { page, finish } = await openChat(openPage, { total });
      const frames = await page.evaluate(
        ({ inFrame, stepPx }) =>
          new Promise((done) => {
            const box = document.querySelector(".tl-scroll");
            const mark = document.createElement("div");
            for (const [name, value] of [
              ["position", "fixed"],
              ["block-size", "1px"],
              ["inline-size", "1px"],
            ])
              mark.style.setProperty(name, value);
            document.body.append(mark);
            const seen = [];
            let started = false;
            const step = () => {
              if (seen.length === 30 || box.scrollTop === 0) {
                observer.disconnect();
                mark.remove();
                return done(inFrame ? seen.slice(1) : seen);
              }
              box.scrollTop -= stepPx;
              mark.style.setProperty("inline-size", `${3 - parseFloat(mark.style.inlineSize)}px`);
            };
            // The first call comes when the mark is first observed, before any step.
            const observer = new ResizeObserver(() => {
              if (started) {
                const view = box.getBoundingClientRect();
                const shown = [...box.querySelectorAll(".tl-msg[data-seq]")].filter((row) => {
                  const { top, bottom } = row.getBoundingClientRect();
                  return bottom > view.top && top < view.bottom;
                });
                seen.push({ top: box.scrollTop, shown: shown.length });
              }
              started = true;
              if (inFrame) requestAnimationFrame(step);
              else setTimeout(step, 0);
            });
            observer.observe(mark);
          }),
        { inFrame: way !== "between frames", stepPx },
      );
      const run = `${way}, ${total} messages`;
      assert.ok(frames.length >= 10, `${run}: the fling went on for ${frames.length} frames`);
      const empty = frames.filter((frame) => frame.shown === 0);
      assert.deepEqual(empty, [], `${run}: every frame of the fling had messages in view`);
      await finish();
    }
  },

  async "a chat flung far up is drawn wherever the fling rests, with messages ready on both sides"({ openPage }) {
    const { page, finish } = await openChat(openPage, { total: 1500 });
    // Thirty frames of a fast fling up, then rest well inside the chat.
    await page.evaluate(
      () =>
        new Promise((done) => {
          const box = document.querySelector(".tl-scroll");
          let frames = 0;
          const fling = () => {
            box.scrollTop -= 2000;
            if ((frames += 1) < 30) requestAnimationFrame(fling);
            else done();
          };
          requestAnimationFrame(fling);
        }),
    );
    // How far past the view's top and bottom edges the drawn messages reach.
    await page.evaluate(() => {
      window.__reach = () => {
        const box = document.querySelector(".tl-scroll");
        const view = box.getBoundingClientRect();
        const rows = [...box.querySelectorAll(".tl-msg[data-seq]")].map((m) => m.getBoundingClientRect());
        if (rows.length === 0) return null;
        return { above: view.top - rows[0].top, below: rows.at(-1).bottom - view.bottom, top: box.scrollTop };
      };
    });
    const wide = (at) => at && at.above >= 600 && at.below >= 600;
    const rested = await page.waitForFunction(() => {
      const at = window.__reach();
      return at && at.above >= 600 && at.below >= 600 && at;
    });
    assert.ok(rested.top > 0, `the fling rested inside the chat (at ${rested.top}px)`);
    await settle(page);
    const still = await page.evaluate(() => window.__reach());
    assert.ok(wide(still), `drawn past both edges of the view: ${JSON.stringify(still)}`);
    await finish();
  },
};

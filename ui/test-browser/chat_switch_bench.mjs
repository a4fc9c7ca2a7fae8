// Switching between two chats while the list holds many, in Debian's chromium and in WebKitGTK
// (the engine the program ships) with the stand-in shell. Reports, per engine and run, the median
// time from the press on a chat's row to the first frame that shows that chat's newest message,
// with 1,002 chats loaded, beside its anchor from the same run: the same switches with only the
// two chats loaded, and the ratio of the two; then the medians of the runs and WebKit's figures
// as a ratio to Chromium's. The engines take turns run by run, so both see the same load on a
// shared machine. A measurement, not a test: nothing is asserted about the times.
//
//   node test-browser/chat_switch_bench.mjs --policy-tool PATH [--host PATH] [--dist DIR]
//                                           [--runs N] [--chats N] [--switches N]

import { engines, option } from "./browser.mjs";
import { median, ms, notePress, startEngines, times } from "./benchTools.mjs";
import { chats as twoChats, manyChats, wholeHistory } from "./scenarios.mjs";

const runs = Number(option("--runs", "5"));
const many = Number(option("--chats", "1002"));
const switches = Number(option("--switches", "10"));
const historyLength = 40;

const browsers = await startEngines("chat_switch_bench.mjs");

// Resolves with the milliseconds from the press until a frame after the chat's head and one of
// its messages entered the document.
function timeToShown({ title, ids }) {
  return new Promise((done) => {
    const check = () => {
      const head = document.querySelector(".chat-head")?.textContent ?? "";
      const shown = [...document.querySelectorAll(".tl-msg[data-id]")].some((m) => ids.includes(m.dataset.id));
      if (head.includes(title) && shown && window.__pressedAt !== null) {
        requestAnimationFrame(() => done(performance.now() - window.__pressedAt));
      } else {
        requestAnimationFrame(check);
      }
    };
    check();
  });
}

// The median of `switches` switches between the two chats with `total` chats in the list.
async function measure(openPage, total) {
  const { page, finish } = await openPage({ scenario: manyChats(total) });
  const sidebar = page.locator(".sidebar");
  const histories = twoChats.map((chat) => wholeHistory(chat.id, historyLength));
  const rows = twoChats.map((chat, n) => ({
    chat,
    ids: histories[n].payload.messages.map((m) => m.id),
    row: sidebar.getByRole("button", { name: new RegExp(chat.title) }),
  }));
  await rows[1].row.waitFor({ state: "visible", timeout: 30_000 });
  await page.evaluate((events) => events.forEach((e) => window.__fake.emit(e.event, e.payload)), histories);
  const taken = [];
  for (let n = 0; n <= switches; n += 1) {
    const { chat, ids, row } = rows[n % 2];
    await page.evaluate(notePress);
    await row.click();
    const shown = await page.evaluate(timeToShown, { title: chat.title, ids });
    // The first opening starts the page's work for a first chat; only switches count.
    if (n > 0) taken.push(shown);
  }
  await finish();
  return median(taken);
}

const results = Object.fromEntries(engines.map((engine) => [engine, []]));
for (let run = 1; run <= runs; run += 1) {
  for (const engine of engines) {
    const anchor = await measure(browsers[engine].openPage, 2);
    const figure = await measure(browsers[engine].openPage, many);
    results[engine].push({ anchor, figure });
    console.log(
      `${engine} run ${run}: switch with ${many} chats ${ms(figure)}, with 2 chats ${ms(anchor)}, ${times(figure, anchor)}`,
    );
  }
}
for (const engine of engines) await browsers[engine].close();

const medians = {};
for (const engine of engines) {
  const figure = median(results[engine].map((r) => r.figure));
  const anchor = median(results[engine].map((r) => r.anchor));
  medians[engine] = { figure, anchor };
  console.log(
    `${engine}: median of ${runs} runs: switch with ${many} chats ${ms(figure)}, with 2 chats ${ms(anchor)}, ` +
      times(figure, anchor),
  );
}
console.log(
  `webkit to chromium: switch with ${many} chats ${times(medians.webkit.figure, medians.chromium.figure)}, ` +
    `with 2 chats ${times(medians.webkit.anchor, medians.chromium.anchor)}`,
);

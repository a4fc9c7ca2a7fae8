// Switching between two chats while the list holds many, in Debian's chromium and in WebKitGTK
// (the engine the program ships) with the stand-in shell. Reports, per engine and run, the median
// time from the press on a chat's row to the first frame that shows that chat's newest message,
// with 1,002 chats loaded, beside its anchor from the same run: the same switches with only the
// two chats loaded, and the ratio of the two; then the medians of the runs and WebKit's figures
// as a ratio to Chromium's. The engines take turns run by run, so both see the same load on a
// shared machine. In WebKit also the CPU time a switch took on the web process's main thread
// (script, style, layout and painting): a switch's time is a whole number of frames, which hides a
// change of the work that still fits in them and moves the median by a frame from run to run,
// where the CPU time does not. A measurement, not a test: nothing is asserted about the times.
//
//   node test-browser/chat_switch_bench.mjs --policy-tool PATH [--host PATH] [--dist DIR]
//                                           [--runs N] [--chats N] [--switches N]

import { engines, option } from "./browser.mjs";
import { mainThreadMs, median, ms, notePress, startEngines, times, webkitPainters } from "./benchTools.mjs";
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

// The median of `switches` switches between the two chats with `total` chats in the list, and in
// WebKit the web process's main thread CPU time per switch (null elsewhere).
async function measure(engine, openPage, total) {
  const { page, finish } = await openPage({ scenario: manyChats(total) });
  const sidebar = page.locator(".sidebar");
  const histories = twoChats.map((chat) => wholeHistory(chat.id, historyLength));
  const rows = twoChats.map((chat, n) => ({
    chat,
    ids: histories[n].payload.messages.map((m) => m.id),
    // Found by its chat's id: finding it by role and name makes the driver work out the name of
    // every row drawn before each press, which the CPU time would count against the longer list.
    row: sidebar.locator(`.chat-row[data-chat="${chat.id}"]`),
  }));
  await rows[1].row.waitFor({ state: "visible", timeout: 30_000 });
  await page.evaluate((events) => events.forEach((e) => window.__fake.emit(e.event, e.payload)), histories);
  const taken = [];
  const web = engine === "webkit" ? webkitPainters().web : null;
  let cpuFrom = null;
  for (let n = 0; n <= switches; n += 1) {
    const { chat, ids, row } = rows[n % 2];
    await page.evaluate(notePress);
    await row.click();
    const shown = await page.evaluate(timeToShown, { title: chat.title, ids });
    // The first opening starts the page's work for a first chat; only switches count.
    if (n > 0) taken.push(shown);
    else cpuFrom = mainThreadMs(web);
  }
  const cpuTo = mainThreadMs(web);
  await finish();
  return { time: median(taken), cpu: cpuFrom === null || cpuTo === null ? null : (cpuTo - cpuFrom) / switches };
}

const cpuText = (figure, anchor) =>
  figure === null || anchor === null
    ? ""
    : `; CPU per switch on the web process's main thread ${ms(figure)}, with 2 chats ${ms(anchor)}, ${times(figure, anchor)}`;

const results = Object.fromEntries(engines.map((engine) => [engine, []]));
for (let run = 1; run <= runs; run += 1) {
  for (const engine of engines) {
    const anchor = await measure(engine, browsers[engine].openPage, 2);
    const figure = await measure(engine, browsers[engine].openPage, many);
    results[engine].push({ anchor: anchor.time, figure: figure.time, anchorCpu: anchor.cpu, figureCpu: figure.cpu });
    console.log(
      `${engine} run ${run}: switch with ${many} chats ${ms(figure.time)}, with 2 chats ${ms(anchor.time)}, ` +
        `${times(figure.time, anchor.time)}${cpuText(figure.cpu, anchor.cpu)}`,
    );
  }
}
for (const engine of engines) await browsers[engine].close();

const medians = {};
for (const engine of engines) {
  const figure = median(results[engine].map((r) => r.figure));
  const anchor = median(results[engine].map((r) => r.anchor));
  const known = results[engine].filter((r) => r.figureCpu !== null && r.anchorCpu !== null);
  const figureCpu = known.length > 0 ? median(known.map((r) => r.figureCpu)) : null;
  const anchorCpu = known.length > 0 ? median(known.map((r) => r.anchorCpu)) : null;
  medians[engine] = { figure, anchor };
  console.log(
    `${engine}: median of ${runs} runs: switch with ${many} chats ${ms(figure)}, with 2 chats ${ms(anchor)}, ` +
      `${times(figure, anchor)}${cpuText(figureCpu, anchorCpu)}`,
  );
}
console.log(
  `webkit to chromium: switch with ${many} chats ${times(medians.webkit.figure, medians.chromium.figure)}, ` +
    `with 2 chats ${times(medians.webkit.anchor, medians.chromium.anchor)}`,
);

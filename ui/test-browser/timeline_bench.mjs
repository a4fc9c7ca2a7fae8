// Opening a chat of 10,000 messages and scrolling it to the top, in Debian's chromium and in
// WebKitGTK (the engine the program ships) with the stand-in shell. Reports, per engine, each run
// and the median of the runs: the time from the click on the chat to the first frame that shows
// its newest message, and the longest frame while the chat is scrolled from the end to its first
// message; then WebKit's medians as a ratio to Chromium's. The engines take turns run by run, so
// both see the same load on a shared machine: the ratio is the figure to compare. A measurement,
// not a test: nothing is asserted about the times.
//
//   node test-browser/timeline_bench.mjs --policy-tool PATH [--host PATH] [--dist DIR] [--runs N]
//                                        [--messages N]

import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { engines, option, startBrowser } from "./browser.mjs";
import { chatOfSize } from "./scenarios.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const tool = option("--policy-tool", process.env.ZELTO_PAGE_POLICY_TOOL);
const host = option("--host");
const dist = resolve(option("--dist", join(here, "..", "dist")));
const runs = Number(option("--runs", "5"));
const messages = Number(option("--messages", "10000"));

const browsers = {};
for (const engine of engines) {
  browsers[engine] = await startBrowser({
    engine,
    tool,
    dist,
    host: host && resolve(host),
    script: "timeline_bench.mjs",
    // The scroll to the top may take its two minutes.
    scriptTimeout: 180_000,
  });
}

// Notes the moment the pointer goes down on the page.
function notePress() {
  window.__pressedAt = null;
  document.addEventListener("pointerdown", () => (window.__pressedAt = performance.now()), {
    capture: true,
    once: true,
  });
}

// Resolves with the milliseconds from the press until a frame after the newest message entered
// the document.
function timeToNewest(newest) {
  return new Promise((done) => {
    const check = () => {
      if (document.querySelector(`.tl-msg[data-seq="${newest}"]`)) {
        requestAnimationFrame(() => done(performance.now() - window.__pressedAt));
      } else {
        requestAnimationFrame(check);
      }
    };
    check();
  });
}

// Scrolls up one step per frame until the first message shows; resolves with the longest gap
// between two frames and the number of frames.
function scrollToTopTimingFrames(step) {
  return new Promise((done, failed) => {
    const scroller = document.querySelector(".tl-scroll");
    if (!scroller) return failed(new Error("no timeline"));
    let last = performance.now();
    let longest = 0;
    let frames = 0;
    const deadline = last + 120_000;
    const tick = (now) => {
      longest = Math.max(longest, now - last);
      last = now;
      frames += 1;
      if (scroller.scrollTop <= 0 && document.querySelector('.tl-msg[data-seq="1"]')) return done({ longest, frames });
      if (now > deadline) return failed(new Error("the top was not reached in two minutes"));
      scroller.scrollTop = Math.max(0, scroller.scrollTop - step);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function measure(openPage) {
  const { page, finish } = await openPage({ scenario: chatOfSize(messages) });
  const row = page.locator(".sidebar").getByRole("button", { name: /Finance/ });
  await row.waitFor({ state: "visible", timeout: 15_000 });
  await page.evaluate(notePress);
  await row.click();
  const firstPaint = await page.evaluate(timeToNewest, messages);
  const scroll = await page.evaluate(scrollToTopTimingFrames, 2_000);
  await finish();
  return { firstPaint, ...scroll };
}

const results = Object.fromEntries(engines.map((engine) => [engine, []]));
for (let run = 1; run <= runs; run += 1) {
  for (const engine of engines) {
    const result = await measure(browsers[engine].openPage);
    results[engine].push(result);
    console.log(
      `${engine} run ${run}: first paint ${result.firstPaint.toFixed(1)} ms, longest frame ${result.longest.toFixed(1)} ms over ${result.frames} frames`,
    );
  }
}
for (const engine of engines) await browsers[engine].close();

const medians = {};
for (const engine of engines) {
  medians[engine] = {
    firstPaint: median(results[engine].map((r) => r.firstPaint)),
    longest: median(results[engine].map((r) => r.longest)),
  };
  console.log(
    `${engine}: median of ${runs} runs with ${messages} messages: first paint ${medians[engine].firstPaint.toFixed(1)} ms, ` +
      `longest frame while scrolling ${medians[engine].longest.toFixed(1)} ms`,
  );
}
const ratio = (figure) => (medians.webkit[figure] / medians.chromium[figure]).toFixed(2);
console.log(`webkit to chromium: first paint ${ratio("firstPaint")}x, longest frame ${ratio("longest")}x`);

// Opening a chat of 10,000 messages and scrolling it to the top, in Debian's chromium and in
// WebKitGTK (the engine the program ships, painting as the program does) with the stand-in
// shell. Reports, per engine, each run and the median of the runs: the time from the press on the
// chat to the first frame that shows its newest message, beside its anchor from the same run, the
// same for a chat of 3 messages; and the longest frame while the chat is scrolled from the end to
// its first message, beside its anchor, the longest frame while the same page sits still for as
// many frames, and the longest of the frames that no garbage collection ran in; each figure also
// as a ratio to its anchor. Then WebKit's medians as a ratio to Chromium's. The engines take
// turns run by run, so both see the same load on a shared machine.
// A measurement, not a test: nothing is asserted about the times.
//
// The first figure includes two delays of the driver's: the press and the release reach the page
// as two steps, and the page is asked to look for the newest message only once the driver has
// answered the click, so a page that showed it sooner still counts until the frame after that
// question. Beside it come the figures of a watch set up before the press, which sees the first
// frame after the newest message came into the document: from the press, the driver's gap
// between the press and the release included, and the page's own share, from the click event,
// with that gap.
//
//   node test-browser/timeline_bench.mjs --policy-tool PATH [--host PATH] [--dist DIR] [--runs N]
//                                        [--messages N]

import { engines, option } from "./browser.mjs";
import { median, ms, notePress, startEngines, times } from "./benchTools.mjs";
import { chatOfSize } from "./scenarios.mjs";

const runs = Number(option("--runs", "5"));
const messages = Number(option("--messages", "10000"));
const anchorMessages = 3;

// The scroll to the top may take its two minutes.
const browsers = await startEngines("timeline_bench.mjs", 180_000);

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

// Run in the page before the press: notes in window.__newestFrameAt the moment of the first frame
// after the newest message came into the document, where `timeToNewest` ends when it is asked
// before that frame.
function watchNewest(newest) {
  window.__newestFrameAt = null;
  const selector = `.tl-msg[data-seq="${newest}"]`;
  const seen = new MutationObserver(() => {
    if (!document.querySelector(selector)) return;
    seen.disconnect();
    requestAnimationFrame(() => (window.__newestFrameAt = performance.now()));
  });
  seen.observe(document, { childList: true, subtree: true });
}

// Resolves with the milliseconds from the press and from the click to the moment `watchNewest`
// noted, and from the press to the click.
function clickTimes() {
  return new Promise((done) => {
    const check = () => {
      if (window.__newestFrameAt === null) return requestAnimationFrame(check);
      done({
        fromPress: window.__newestFrameAt - window.__pressedAt,
        fromClick: window.__newestFrameAt - window.__clickedAt,
        pressToClick: window.__clickedAt - window.__pressedAt,
      });
    };
    check();
  });
}

// Scrolls up one step per frame until the first message shows (or, with a step of 0, only counts
// `still` frames); resolves with the longest gap between two frames, the number of frames and
// how many of them took over 33 ms; then how many frames a garbage collection ran in, and the
// longest of the others. Any collection frees an object that the frame before made and nothing
// holds, so a weak reference to it that no longer holds it marks the frame.
function longestFrame({ step, still }) {
  return new Promise((done, failed) => {
    const scroller = document.querySelector(".tl-scroll");
    if (!scroller) return failed(new Error("no timeline"));
    let last = performance.now();
    let longest = 0;
    let frames = 0;
    let slow = 0;
    let collected = 0;
    let longestUncollected = 0;
    let young = null;
    const deadline = last + 120_000;
    const tick = (now) => {
      longest = Math.max(longest, now - last);
      if (now - last > 33.4) slow += 1;
      if (young && young.deref() === undefined) collected += 1;
      else longestUncollected = Math.max(longestUncollected, now - last);
      young = new WeakRef({});
      last = now;
      frames += 1;
      if (step === 0 ? frames >= still : scroller.scrollTop <= 0 && document.querySelector('.tl-msg[data-seq="1"]'))
        return done({ longest, frames, slow, collected, longestUncollected });
      if (now > deadline) return failed(new Error("the top was not reached in two minutes"));
      scroller.scrollTop = Math.max(0, scroller.scrollTop - step);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

// The first paint of a chat of `total` messages; with `scroll`, the longest frames still and
// while scrolling to the top.
async function measure(openPage, total, scroll) {
  const { page, finish } = await openPage({ scenario: chatOfSize(total) });
  const row = page.locator(".sidebar").getByRole("button", { name: /Finance/ });
  await row.waitFor({ state: "visible", timeout: 15_000 });
  await page.evaluate(notePress);
  await page.evaluate(watchNewest, total);
  await row.click();
  const firstPaint = await page.evaluate(timeToNewest, total);
  const { fromPress, fromClick, pressToClick } = await page.evaluate(clickTimes);
  let frames = null;
  if (scroll) {
    const moving = await page.evaluate(longestFrame, { step: 2_000, still: 0 });
    const sitting = await page.evaluate(longestFrame, { step: 0, still: moving.frames });
    frames = {
      longest: moving.longest,
      still: sitting.longest,
      count: moving.frames,
      slow: moving.slow,
      collected: moving.collected,
      uncollected: moving.longestUncollected,
    };
  }
  await finish();
  return { firstPaint, fromPress, fromClick, pressToClick, frames };
}

const results = Object.fromEntries(engines.map((engine) => [engine, []]));
for (let run = 1; run <= runs; run += 1) {
  for (const engine of engines) {
    const anchor = await measure(browsers[engine].openPage, anchorMessages, false);
    const big = await measure(browsers[engine].openPage, messages, true);
    const result = {
      firstPaint: big.firstPaint,
      anchorPaint: anchor.firstPaint,
      fromPress: big.fromPress,
      anchorFromPress: anchor.fromPress,
      fromClick: big.fromClick,
      anchorFromClick: anchor.fromClick,
      pressToClick: big.pressToClick,
      anchorPressToClick: anchor.pressToClick,
      ...big.frames,
    };
    results[engine].push(result);
    console.log(
      `${engine} run ${run}: first paint ${ms(result.firstPaint)} (${anchorMessages} messages: ${ms(result.anchorPaint)}, ` +
        `${times(result.firstPaint, result.anchorPaint)}), longest frame ${ms(result.longest)} over ${result.count} frames, ${result.slow} over 33 ms, ` +
        `${result.collected} with a garbage collection, the longest of the others ${ms(result.uncollected)} (sitting still: ${ms(result.still)}, ${times(result.longest, result.still)})`,
    );
    console.log(
      `${engine} run ${run}: watched from before the press: from the press ${ms(result.fromPress)} (${anchorMessages} ` +
        `messages: ${ms(result.anchorFromPress)}, ${times(result.fromPress, result.anchorFromPress)}); ` +
        `page's share, from the click event: ${ms(result.fromClick)} (${anchorMessages} messages: ` +
        `${ms(result.anchorFromClick)}, ${times(result.fromClick, result.anchorFromClick)}); the driver's press to click ` +
        `${ms(result.pressToClick)} (${anchorMessages} messages: ${ms(result.anchorPressToClick)})`,
    );
  }
}
for (const engine of engines) await browsers[engine].close();

const medians = {};
for (const engine of engines) {
  const of = (figure) => median(results[engine].map((r) => r[figure]));
  const m = {
    firstPaint: of("firstPaint"),
    anchorPaint: of("anchorPaint"),
    fromPress: of("fromPress"),
    anchorFromPress: of("anchorFromPress"),
    fromClick: of("fromClick"),
    anchorFromClick: of("anchorFromClick"),
    pressToClick: of("pressToClick"),
    longest: of("longest"),
    uncollected: of("uncollected"),
    still: of("still"),
  };
  medians[engine] = m;
  console.log(
    `${engine}: median of ${runs} runs with ${messages} messages: first paint ${ms(m.firstPaint)} ` +
      `(${anchorMessages} messages: ${ms(m.anchorPaint)}, ${times(m.firstPaint, m.anchorPaint)}), ` +
      `longest frame while scrolling ${ms(m.longest)} (sitting still: ${ms(m.still)}, ${times(m.longest, m.still)}; ` +
      `of the frames without a garbage collection: ${ms(m.uncollected)})`,
  );
  console.log(
    `${engine}: median watched from before the press: from the press ${ms(m.fromPress)} (${anchorMessages} messages: ` +
      `${ms(m.anchorFromPress)}, ${times(m.fromPress, m.anchorFromPress)}); page's share, from the click event: ${ms(m.fromClick)} (${anchorMessages} messages: ` +
      `${ms(m.anchorFromClick)}, ${times(m.fromClick, m.anchorFromClick)}); the driver's press to click ${ms(m.pressToClick)}`,
  );
}
const ratio = (figure) => times(medians.webkit[figure], medians.chromium[figure]);
console.log(
  `webkit to chromium: first paint ${ratio("firstPaint")}, watched from the press ${ratio("fromPress")}, from the click ${ratio("fromClick")}, longest frame ${ratio("longest")}`,
);

// Opening a chat of 10,000 messages and scrolling it to the top, in Debian's chromium and in
// WebKitGTK (the engine the program ships, painting as the program does) with the stand-in
// shell. Reports, per engine, each run and the median of the runs: the time from the press on the
// chat to the first frame that shows its newest message, beside its anchor from the same run, the
// same for a chat of 3 messages; and the longest frame while the chat is scrolled from the end to
// its first message, beside its anchor, the longest frame while the same page sits still for as
// many frames, and the longest of the frames that no garbage collection ran in; each figure also
// as a ratio to its anchor; and the scroll's p50, p95 and p99 frames, with how many frames missed
// a beat of the display; in WebKit, the CPU time each scroll frame took on the main threads that
// make it, and the CPU time its web process's main thread took from before the press to the
// first paint, beside the same for the short chat. Then WebKit's medians as a ratio to
// Chromium's. The engines take turns run by run, so both see the same load on a shared machine.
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
import { mainThreadMs, median, ms, notePress, startEngines, times, webkitPainters } from "./benchTools.mjs";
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
// `still` frames); resolves with the gap between each two frames, then how many frames a garbage
// collection ran in, and the longest of the others. Any collection frees an object that the frame
// before made and nothing holds, so a weak reference to it that no longer holds it marks the frame.
function frameGaps({ step, still }) {
  return new Promise((done, failed) => {
    const scroller = document.querySelector(".tl-scroll");
    if (!scroller) return failed(new Error("no timeline"));
    let last = performance.now();
    const gaps = [];
    let collected = 0;
    let longestUncollected = 0;
    let young = null;
    const deadline = last + 120_000;
    const tick = (now) => {
      gaps.push(now - last);
      if (young && young.deref() === undefined) collected += 1;
      else longestUncollected = Math.max(longestUncollected, now - last);
      young = new WeakRef({});
      last = now;
      if (
        step === 0 ? gaps.length >= still : scroller.scrollTop <= 0 && document.querySelector('.tl-msg[data-seq="1"]')
      )
        return done({ gaps, collected, longestUncollected });
      if (now > deadline) return failed(new Error("the top was not reached in two minutes"));
      scroller.scrollTop = Math.max(0, scroller.scrollTop - step);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

// The value below which `share` of the sorted `values` lie (nearest rank).
function percentile(sorted, share) {
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(share * sorted.length) - 1))];
}

// A frame missed a beat of the display when its gap holds more than one beat: over 1.5 beats, as
// a gap is a whole number of beats give or take the timer's jitter (WebKit rounds its frame times
// to the millisecond), whereas a test against two beats lets frames of exactly two (33.4 ms at
// 60 Hz) pass by a hair, and those are the missed frames. The beat is the still page's 90th
// percentile gap: a still page is drawn on every beat, but WebKit then calls some beats' frames
// twice, a few milliseconds apart, which pulls its median far below a beat (to 10 ms).
function missedFrames(gaps, beat) {
  return gaps.filter((gap) => gap > 1.5 * beat).length;
}

// The first paint of a chat of `total` messages; with `scroll`, the longest frames still and
// while scrolling to the top.
async function measure(engine, openPage, total, scroll) {
  const { page, finish } = await openPage({ scenario: chatOfSize(total) });
  const row = page.locator(".sidebar").getByRole("button", { name: /Finance/ });
  await row.waitFor({ state: "visible", timeout: 15_000 });
  await page.evaluate(notePress);
  await page.evaluate(watchNewest, total);
  // In WebKit, the web process's main thread CPU time from before the press to the first paint,
  // which frames do not round.
  const web = engine === "webkit" ? webkitPainters().web : null;
  const cpuFrom = mainThreadMs(web);
  await row.click();
  const firstPaint = await page.evaluate(timeToNewest, total);
  const cpuTo = mainThreadMs(web);
  const openCpu = cpuFrom === null || cpuTo === null ? null : cpuTo - cpuFrom;
  const { fromPress, fromClick, pressToClick } = await page.evaluate(clickTimes);
  let frames = null;
  if (scroll) {
    // The work of a frame, which its gap hides once it fits in a beat and rounds up to whole
    // beats when it does not: each main thread's CPU time over the scroll, per frame.
    const painters = engine === "webkit" ? webkitPainters() : {};
    const cpuBefore = Object.fromEntries(Object.entries(painters).map(([role, pid]) => [role, mainThreadMs(pid)]));
    const moving = await page.evaluate(frameGaps, { step: 2_000, still: 0 });
    const cpu = Object.fromEntries(
      Object.entries(painters).map(([role, pid]) => {
        const after = mainThreadMs(pid);
        const before = cpuBefore[role];
        return [role, after === null || before === null ? null : (after - before) / moving.gaps.length];
      }),
    );
    const sitting = await page.evaluate(frameGaps, { step: 0, still: moving.gaps.length });
    const scrolled = [...moving.gaps].sort((a, b) => a - b);
    const still = [...sitting.gaps].sort((a, b) => a - b);
    const interval = percentile(still, 0.9);
    frames = {
      longest: scrolled.at(-1),
      p50: percentile(scrolled, 0.5),
      p95: percentile(scrolled, 0.95),
      p99: percentile(scrolled, 0.99),
      still: still.at(-1),
      stillP95: percentile(still, 0.95),
      interval,
      count: scrolled.length,
      missed: missedFrames(scrolled, interval),
      stillMissed: missedFrames(still, interval),
      collected: moving.collected,
      uncollected: moving.longestUncollected,
      cpu,
    };
  }
  await finish();
  return { firstPaint, fromPress, fromClick, pressToClick, openCpu, frames };
}

const painterNames = { web: "web process", host: "host", x: "X server" };
const cpuText = (cpu) =>
  Object.entries(painterNames)
    .map(([role, name]) => `${name} ${cpu[role] === null ? "-" : ms(cpu[role])}`)
    .join(", ");

const openCpuText = (figure, anchor) =>
  figure === null || anchor === null
    ? "CPU to the first paint on the web process's main thread: -"
    : `CPU to the first paint on the web process's main thread ${ms(figure)} (${anchorMessages} messages: ` +
      `${ms(anchor)}, ${times(figure, anchor)})`;

const results = Object.fromEntries(engines.map((engine) => [engine, []]));
for (let run = 1; run <= runs; run += 1) {
  for (const engine of engines) {
    const anchor = await measure(engine, browsers[engine].openPage, anchorMessages, false);
    const big = await measure(engine, browsers[engine].openPage, messages, true);
    const result = {
      firstPaint: big.firstPaint,
      anchorPaint: anchor.firstPaint,
      fromPress: big.fromPress,
      anchorFromPress: anchor.fromPress,
      fromClick: big.fromClick,
      anchorFromClick: anchor.fromClick,
      pressToClick: big.pressToClick,
      anchorPressToClick: anchor.pressToClick,
      openCpu: big.openCpu,
      anchorOpenCpu: anchor.openCpu,
      ...big.frames,
    };
    results[engine].push(result);
    console.log(
      `${engine} run ${run}: first paint ${ms(result.firstPaint)} (${anchorMessages} messages: ${ms(result.anchorPaint)}, ` +
        `${times(result.firstPaint, result.anchorPaint)}), longest frame ${ms(result.longest)} over ${result.count} frames ` +
        `(sitting still: ${ms(result.still)}, ${times(result.longest, result.still)}), ` +
        `${result.collected} with a garbage collection, the longest of the others ${ms(result.uncollected)}`,
    );
    console.log(
      `${engine} run ${run}: scroll frames p50 ${ms(result.p50)}, p95 ${ms(result.p95)} (${times(result.p95, result.still)} ` +
        `of the longest still), p99 ${ms(result.p99)}; ${result.missed} missed a beat (over 1.5 beats of ${ms(result.interval)}, ` +
        `the still page's p90; sitting still: ${result.stillMissed}, p95 ${ms(result.stillP95)})`,
    );
    if (engine === "webkit") {
      console.log(`${engine} run ${run}: CPU per scroll frame, main threads: ${cpuText(result.cpu)}`);
      console.log(`${engine} run ${run}: ${openCpuText(result.openCpu, result.anchorOpenCpu)}`);
    }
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
    p50: of("p50"),
    p95: of("p95"),
    p99: of("p99"),
    missed: of("missed"),
    cpu: Object.fromEntries(
      Object.keys(painterNames).map((role) => {
        const known = results[engine].map((r) => r.cpu?.[role] ?? null).filter((value) => value !== null);
        return [role, known.length > 0 ? median(known) : null];
      }),
    ),
  };
  // The goal holds in every run, so the worst run is shown beside the medians.
  const worst = {
    longest: Math.max(...results[engine].map((r) => r.longest / r.still)),
    p95: Math.max(...results[engine].map((r) => r.p95 / r.still)),
    missed: Math.max(...results[engine].map((r) => r.missed)),
  };
  medians[engine] = m;
  console.log(
    `${engine}: median of ${runs} runs with ${messages} messages: first paint ${ms(m.firstPaint)} ` +
      `(${anchorMessages} messages: ${ms(m.anchorPaint)}, ${times(m.firstPaint, m.anchorPaint)}), ` +
      `longest frame while scrolling ${ms(m.longest)} (sitting still: ${ms(m.still)}, ${times(m.longest, m.still)}; ` +
      `of the frames without a garbage collection: ${ms(m.uncollected)})`,
  );
  console.log(
    `${engine}: median scroll frames p50 ${ms(m.p50)}, p95 ${ms(m.p95)} (${times(m.p95, m.still)} of the longest still), ` +
      `p99 ${ms(m.p99)}, ${m.missed} missed a beat; the worst run: longest ${worst.longest.toFixed(2)}x, ` +
      `p95 ${worst.p95.toFixed(2)}x, ${worst.missed} missed`,
  );
  if (engine === "webkit") {
    console.log(`${engine}: median CPU per scroll frame, main threads: ${cpuText(m.cpu)}`);
    const known = results[engine].filter((r) => r.openCpu !== null && r.anchorOpenCpu !== null);
    if (known.length > 0)
      console.log(
        `${engine}: median ${openCpuText(median(known.map((r) => r.openCpu)), median(known.map((r) => r.anchorOpenCpu)))}`,
      );
  }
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

// The information panel of a large group in Debian's chromium with the stand-in shell. Reports,
// per run, the time from the key press that opens the panel to the first frame that shows its
// member rows, and the longest frame while the member list scrolls from its top to its end, for
// a group of 1,000 members, each beside its anchor from the same run: the same with a 4-member
// group, and the ratio of the two; then the medians of the runs. Aims: first paint under 100 ms
// and no frame over 50 ms. A measurement, not a test: nothing is asserted about the times.
//
//   node test-browser/chat_info_bench.mjs --policy-tool PATH [--dist DIR] [--runs N] [--members N]

import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { option, startBrowser } from "./browser.mjs";
import { median, ms, times } from "./benchTools.mjs";
import { groupPanel } from "./scenarios.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const runs = Number(option("--runs", "5"));
const members = Number(option("--members", "1000"));
// The scenario's group has four named members; the rest are made up to the total.
const named = 4;
const scrollStepPx = 240;

const browser = await startBrowser({
  engine: "chromium",
  tool: option("--policy-tool", process.env.ZELTO_PAGE_POLICY_TOOL),
  dist: resolve(option("--dist", join(here, "..", "dist"))),
  script: "chat_info_bench.mjs",
  scriptTimeout: 120_000,
});

// Run in the page: notes in window.__paint the milliseconds from the next key press to a frame
// after the first member row entered the document.
function noteTimeToMembers() {
  window.__paint = null;
  let pressed = null;
  document.addEventListener("keydown", () => (pressed = performance.now()), { capture: true, once: true });
  const check = () => {
    if (pressed !== null && document.querySelector(".info-member")) {
      requestAnimationFrame(() => (window.__paint = performance.now() - pressed));
    } else {
      requestAnimationFrame(check);
    }
  };
  check();
}

// Run in the page: scrolls the member list a step a frame to its end (or for 60 frames when it
// does not scroll) and answers the longest time between two frames.
function longestScrollFrame(step) {
  return new Promise((done) => {
    const list = document.querySelector(".info-members");
    let last = null;
    let longest = 0;
    let frames = 0;
    const frame = (now) => {
      if (last !== null) longest = Math.max(longest, now - last);
      last = now;
      frames += 1;
      const end = list.scrollHeight - list.clientHeight;
      if ((end > 0 && list.scrollTop >= end) || (end <= 0 && frames > 60)) return done(longest);
      list.scrollTop = Math.min(end, list.scrollTop + step);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

async function measure(total) {
  const { page, finish } = await browser.openPage({ scenario: groupPanel("en", { extra: total - named }) });
  const row = page.locator(".sidebar").getByRole("button", { name: /Design team/ });
  await row.waitFor({ state: "visible", timeout: 30_000 });
  await row.click();
  await page.locator(".chat-head").getByText("Design team").waitFor({ state: "visible", timeout: 30_000 });
  await page.evaluate(noteTimeToMembers);
  await page.keyboard.press("Control+i");
  await page.waitForFunction(() => window.__paint !== null, null, { timeout: 30_000 });
  const paint = await page.evaluate(() => window.__paint);
  const frame = await page.evaluate(longestScrollFrame, scrollStepPx);
  await finish();
  return { paint, frame };
}

const results = [];
for (let run = 1; run <= runs; run += 1) {
  const anchor = await measure(named);
  const figure = await measure(members);
  results.push({ anchor, figure });
  console.log(
    `chromium run ${run}: first paint with ${members} members ${ms(figure.paint)}, with ${named} ${ms(anchor.paint)}, ` +
      `${times(figure.paint, anchor.paint)}; longest scrolling frame ${ms(figure.frame)}, with ${named} ` +
      `${ms(anchor.frame)}, ${times(figure.frame, anchor.frame)}`,
  );
}
await browser.close();

const of = (pick) => median(results.map(pick));
const paint = { figure: of((r) => r.figure.paint), anchor: of((r) => r.anchor.paint) };
const frame = { figure: of((r) => r.figure.frame), anchor: of((r) => r.anchor.frame) };
console.log(
  `chromium: median of ${runs} runs: first paint with ${members} members ${ms(paint.figure)} (aim 100 ms), ` +
    `with ${named} ${ms(paint.anchor)}, ${times(paint.figure, paint.anchor)}; longest scrolling frame ` +
    `${ms(frame.figure)} (aim 50 ms), with ${named} ${ms(frame.anchor)}, ${times(frame.figure, frame.anchor)}`,
);

// The notices the page has shown, however briefly (the page's own watch keeps them).

import { pattern } from "./driver/locator.mjs";

// Waits until the page has shown the notice, matched as getByText matches a text.
export async function noticeShown(page, text, { exact = false, timeout = 15_000 } = {}) {
  await page.until(`the notice ${JSON.stringify(String(text))}`, timeout, async () => {
    const missed = await page.evaluate(
      ([wanted, whole]) => {
        const matches = window.__resolver.matcher(wanted, whole);
        return window.__notices.some(matches) ? null : window.__notices;
      },
      [pattern(text), exact],
    );
    return missed === null ? { value: true } : { wait: `the notices shown were ${JSON.stringify(missed)}` };
  });
}

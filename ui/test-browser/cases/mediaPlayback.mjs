// Videos and voice notes played from the bytes the page reads itself through the local-file
// scheme (the web view's media player cannot load that scheme): the viewer's video by range, a
// video gone from the cache downloaded again, and the voice player.

import assert from "node:assert/strict";
import { chatWithCachedVideo, chatWithVoiceNote, fileIds } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };

const argsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);

async function openChat(openPage, scenario) {
  const opened = await openPage({ scenario });
  await opened.page
    .locator(".sidebar")
    .getByRole("button", { name: /Finance/ })
    .click();
  await opened.page.locator(".file-card").first().waitFor(visible);
  return opened;
}

// The viewer's video has loaded its picture from a blob of the bytes read.
const videoShown = (page) =>
  page.waitForFunction(
    () => {
      const video = document.querySelector(".viewer-video");
      return video?.src.startsWith("blob:") && video.videoWidth === 64 && video.videoHeight === 48;
    },
    null,
    { timeout: 15_000 },
  );

export const cases = {
  async "a cached video plays in the viewer from the bytes read by range"({ openPage }) {
    const { page, finish } = await openChat(openPage, chatWithCachedVideo());
    await page.locator(`.media-tile[data-attachment-id="${fileIds.video}"]`).click();
    await videoShown(page);
    const asked = await page.evaluate(() => window.__fake.fileRequests);
    assert.deepEqual(asked, [{ path: `v/${fileIds.video}`, range: "bytes=0-4194303" }]);
    assert.deepEqual(await argsOf(page, "file_fetch"), []);
    await page.keyboard.press("Escape");
    await page.locator(".viewer").waitFor({ state: "detached", timeout: 15_000 });
    await finish();
  },

  async "a video gone from the cache is downloaded again once; one that cannot be read says so"({ openPage }) {
    for (const [statuses, plays] of [
      [[409], true],
      [[409, 409], false],
      [[500], false],
    ]) {
      const { page, finish } = await openChat(openPage, chatWithCachedVideo(statuses));
      await page.locator(`.media-tile[data-attachment-id="${fileIds.video}"]`).click();
      if (plays) await videoShown(page);
      else await page.locator(".viewer").getByText(en["media.cantPlay"]).waitFor(visible);
      const fetched = statuses[0] === 409 ? [{ attachmentId: fileIds.video }] : [];
      assert.deepEqual(await argsOf(page, "file_fetch"), fetched, `after ${statuses}`);
      await finish();
    }
  },

  async "a voice note plays from the bytes the page read"({ openPage }) {
    const { page, finish } = await openChat(openPage, chatWithVoiceNote());
    const row = page.locator(".voice-row");
    await row.getByRole("button", { name: en["voice.play"], exact: true }).click();
    await row.getByRole("button", { name: en["voice.pause"], exact: true }).waitFor(visible);
    assert.deepEqual(
      (await page.evaluate(() => window.__fake.fileRequests)).filter((asked) => asked.range !== null),
      [{ path: `a/${fileIds.voice}`, range: "bytes=0-4194303" }],
    );
    await finish();
  },
};

// Videos and voice notes played from the bytes the page reads itself through the local-file
// scheme (the web view's media player cannot load that scheme): the viewer's video by range, a
// video gone from the cache downloaded again, its control bar, and the voice player with the
// chosen devices.

import assert from "node:assert/strict";
import { join } from "node:path";
import { chatWithCachedVideo, chatWithVoiceNote, fileIds } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const en = texts.en;
const microphones = { audioinput: "chosen-microphone", audiooutput: "", videoinput: "" };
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

  async "the viewer's own control bar plays, pauses, sets volume and speed, and they are kept"({ openPage, out }) {
    const { page, finish } = await openChat(openPage, chatWithCachedVideo());
    const tile = page.locator(`.media-tile[data-attachment-id="${fileIds.video}"]`);
    await tile.click();
    await videoShown(page);
    const video = page.locator(".viewer-video");
    assert.equal(await video.getAttribute("controls"), null);
    // The clip lasts two seconds: looping, it is still playing when the bar is pressed.
    await video.evaluate((element) => (element.loop = true));
    const bar = page.getByRole("group", { name: en["player.controls"] });
    const read = () =>
      video.evaluate((element) => ({ paused: element.paused, volume: element.volume, rate: element.playbackRate }));

    await bar.getByRole("button", { name: en["player.pause"], exact: true }).click();
    await bar.getByRole("button", { name: en["player.play"], exact: true }).waitFor(visible);
    assert.equal((await read()).paused, true);
    // Space on the focused play button is the button's own press, not a second toggle.
    await bar.getByRole("button", { name: en["player.play"], exact: true }).press(" ");
    await bar.getByRole("button", { name: en["player.pause"], exact: true }).waitFor(visible);
    await page.keyboard.press("k");
    await bar.getByRole("button", { name: en["player.play"], exact: true }).waitFor(visible);

    // The time under the pointer, halfway along the two-second clip's seek bar.
    const seek = bar.getByRole("slider", { name: en["player.seek"] });
    await seek.evaluate((input) => {
      const box = input.getBoundingClientRect();
      const at = { bubbles: true, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 };
      input.dispatchEvent(new PointerEvent("pointermove", at));
    });
    assert.equal(await bar.locator(".viewer-seek-tip").textContent(), "0:01");

    // The volume slider's arrows set the volume by 0.05 and never page the viewer.
    const volume = bar.getByRole("slider", { name: en["player.volume"] });
    for (let step = 0; step < 4; step += 1) await volume.press("ArrowLeft");
    await bar.getByLabel(en["player.speed"]).evaluate((select) => {
      select.value = "1.5";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await page.keyboard.press("m");
    await bar.getByRole("button", { name: en["player.unmute"], exact: true }).waitFor(visible);
    const now = await read();
    // WebKitGTK keeps the volume in single precision.
    await page.screenshot({ path: join(out, "viewer-video-controls.png") });
    assert.deepEqual({ ...now, volume: Math.round(now.volume * 100) / 100 }, { paused: true, volume: 0.8, rate: 1.5 });
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("qz.player")));
    assert.deepEqual(
      { ...stored, volume: Math.round(stored.volume * 100) / 100 },
      { volume: 0.8, muted: true, rate: 1.5 },
    );

    await page.keyboard.press("Escape");
    await page.locator(".viewer").waitFor({ state: "detached", timeout: 15_000 });
    await tile.click();
    await videoShown(page);
    assert.deepEqual(
      await page
        .locator(".viewer-video")
        .evaluate((element) => [Math.round(element.volume * 100) / 100, element.muted, element.playbackRate]),
      [0.8, true, 1.5],
    );
    await finish();
  },

  async "a voice note plays from the bytes the page read, on the default speaker when the chosen one is gone"({
    openPage,
  }) {
    const { page, finish } = await openPage({
      scenario: chatWithVoiceNote(),
      settings: { "qz.devices": JSON.stringify({ audioinput: "", audiooutput: "gone-speaker", videoinput: "" }) },
    });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    const row = page.locator(".voice-row");
    await row.getByRole("button", { name: en["voice.play"], exact: true }).click();
    await row.getByRole("button", { name: en["voice.pause"], exact: true }).waitFor(visible);
    assert.deepEqual(
      (await page.evaluate(() => window.__fake.fileRequests)).filter((asked) => asked.range !== null),
      [{ path: `a/${fileIds.voice}`, range: "bytes=0-4194303" }],
    );
    await finish();
  },

  async "a voice note is recorded from the chosen microphone"({ openPage }) {
    const { page, finish } = await openPage({
      scenario: chatWithVoiceNote(),
      settings: { "qz.devices": JSON.stringify(microphones) },
    });
    await page
      .locator(".sidebar")
      .getByRole("button", { name: /Finance/ })
      .click();
    // The capture is the page's own tone, so no device is needed; what was asked for is kept. It
    // goes on the prototype: WebKit may collect the wrapper of `navigator.mediaDevices` when
    // nothing holds it and hand out a new one, without the properties set on the old.
    await page.evaluate(() => {
      window.__asked = [];
      MediaDevices.prototype.getUserMedia = async (constraints) => {
        window.__asked.push(constraints);
        const context = new AudioContext();
        const tone = context.createOscillator();
        const out = context.createMediaStreamDestination();
        tone.connect(out);
        tone.start();
        return out.stream;
      };
    });
    await page.getByRole("button", { name: en["composer.voice"], exact: true }).click();
    const recording = page.getByRole("group", { name: en["composer.recording"] });
    await recording.waitFor(visible);
    assert.deepEqual(await page.evaluate(() => window.__asked), [
      {
        audio: {
          echoCancellation: true,
          noiseSuppression: true,
          autoGainControl: true,
          deviceId: { ideal: microphones.audioinput },
        },
      },
    ]);
    // The meter follows the tone: bars come, some of them above the quiet floor.
    await page.waitForFunction(
      () => [...document.querySelectorAll(".composer-meter-bar")].filter((bar) => bar.offsetHeight > 3).length >= 3,
      null,
      { timeout: 15_000 },
    );
    await page.keyboard.press("Escape");
    await recording.waitFor({ state: "detached", timeout: 15_000 });
    await finish();
  },
};

// The audio and video settings against devices the page is given in place of the system's, the
// same in both engines: the choices kept, a device unplugged, names the system withholds, and
// the two tests.

import assert from "node:assert/strict";
import { join } from "node:path";
import { accountSettings } from "../scenarios.mjs";
import { fill, texts } from "../texts.mjs";

const en = texts.en;
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };

const desk = { deviceId: "mic-desk", kind: "audioinput", label: "Desk microphone" };
const headset = { deviceId: "mic-headset", kind: "audioinput", label: "Headset microphone" };
const usb = { deviceId: "mic-usb", kind: "audioinput", label: "USB microphone" };
const speakers = { deviceId: "out-desk", kind: "audiooutput", label: "Desk speakers" };
const webcam = { deviceId: "cam-front", kind: "videoinput", label: "Front camera" };
// The system's own name for whichever device is its default is the default choice itself.
const systemDefault = { deviceId: "default", kind: "audioinput", label: "Default - Desk microphone" };

// The system's devices as the page sees them: a list the case changes, a change event, and a
// microphone that is the page's own tone. Names the list withholds (`hidden`) show once the
// microphone has been opened, as the engines do.
function giveDevices(page, devices) {
  return page.evaluate((listed) => {
    window.__devices = listed;
    window.__asked = [];
    window.__streams = [];
    window.__refuse = false;
    const media = navigator.mediaDevices;
    const named = (device) => ({ ...device, label: device.label || (window.__granted ? device.hidden : "") });
    media.enumerateDevices = async () => window.__devices.map((device) => ({ groupId: "", ...named(device) }));
    media.getUserMedia = async (constraints) => {
      window.__asked.push(constraints);
      if (window.__refuse) throw new DOMException("refused", "NotAllowedError");
      window.__granted = true;
      const context = new AudioContext();
      const tone = context.createOscillator();
      const out = context.createMediaStreamDestination();
      tone.connect(out);
      tone.start();
      window.__streams.push(out.stream);
      return out.stream;
    };
    window.__plug = (next) => {
      window.__devices = next;
      media.dispatchEvent(new Event("devicechange"));
    };
  }, devices);
}

const allStopped = (page) =>
  page.evaluate(() => window.__streams.every((stream) => stream.getTracks().every((t) => t.readyState === "ended")));

const speakerChoosable = (page) => page.evaluate(() => typeof HTMLMediaElement.prototype.setSinkId === "function");

const optionTexts = (select) => select.evaluate((el) => [...el.options].map((option) => option.textContent));

const choose = (select, value) =>
  select.evaluate((el, chosen) => {
    el.value = chosen;
    el.dispatchEvent(new Event("change", { bubbles: true }));
  }, value);

const storedChoice = (page) => page.evaluate(() => JSON.parse(localStorage.getItem("qz.devices")));

async function goTo(page, lang, section) {
  await page
    .getByRole("navigation", { name: texts[lang]["settings.title"] })
    .getByRole("button", { name: texts[lang][section], exact: true })
    .click();
  const main = page.getByRole("main");
  await main.getByRole("heading", { name: texts[lang][section], level: 2 }).waitFor(visible);
  return main;
}

async function openDevices(page, lang, devices) {
  await page.getByRole("heading", { name: texts[lang]["shell.chats"], level: 1 }).waitFor(visible);
  await giveDevices(page, devices);
  await page.keyboard.press("Control+,");
  return goTo(page, lang, "settings.devices");
}

export const cases = {
  async "the audio and video settings list each kind's devices and keep the one chosen"({ openPage, out }) {
    const { page, finish } = await openPage({ scenario: accountSettings("en") });
    const main = await openDevices(page, "en", [systemDefault, desk, headset, speakers, webcam]);
    const microphone = main.getByLabel(en["call.microphone"], { exact: true });
    const camera = main.getByLabel(en["call.camera"], { exact: true });
    const speaker = main.getByLabel(en["call.speaker"], { exact: true });
    await main.getByRole("option", { name: headset.label }).waitFor({ state: "attached", timeout: 15_000 });
    assert.deepEqual(await optionTexts(microphone), [en["call.systemDefault"], desk.label, headset.label]);
    assert.deepEqual(await optionTexts(camera), [en["call.systemDefault"], webcam.label]);
    // The speaker is offered only where the engine can send sound to another output.
    const choosable = await speakerChoosable(page);
    assert.equal(await speaker.count(), choosable ? 1 : 0);
    if (choosable) assert.deepEqual(await optionTexts(speaker), [en["call.systemDefault"], speakers.label]);
    assert.equal(await microphone.inputValue(), "");
    await main.getByText(en["devices.note"], { exact: true }).waitFor(visible);
    assert.equal(await main.getByText(en["devices.namesHidden"], { exact: true }).count(), 0);
    await page.screenshot({ path: join(out, "devices-en.png") });

    await choose(microphone, headset.deviceId);
    await choose(camera, webcam.deviceId);
    assert.deepEqual(await storedChoice(page), {
      audioinput: headset.deviceId,
      audiooutput: "",
      videoinput: webcam.deviceId,
    });
    await goTo(page, "en", "settings.general");
    const again = await goTo(page, "en", "settings.devices");
    const reopened = again.getByLabel(en["call.microphone"], { exact: true });
    await again.getByRole("option", { name: headset.label }).waitFor({ state: "attached", timeout: 15_000 });
    assert.equal(await reopened.inputValue(), headset.deviceId);
    assert.equal(await again.getByLabel(en["call.camera"], { exact: true }).inputValue(), webcam.deviceId);
    // Back to the system's default.
    await choose(reopened, "");
    assert.equal((await storedChoice(page)).audioinput, "");
    if (choosable) {
      // The speaker test goes to the chosen speaker; one the engine cannot open falls back quietly.
      await choose(again.getByLabel(en["call.speaker"], { exact: true }), speakers.deviceId);
      assert.equal((await storedChoice(page)).audiooutput, speakers.deviceId);
      await again.getByRole("button", { name: en["devices.play"], exact: true }).click();
    }
    await finish();
  },

  async "a chosen microphone that is unplugged stays chosen as not connected until another is chosen"({ openPage }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en"),
      settings: { "qz.devices": JSON.stringify({ audioinput: usb.deviceId, audiooutput: "", videoinput: "" }) },
    });
    const main = await openDevices(page, "en", [desk, usb, webcam]);
    const microphone = main.getByLabel(en["call.microphone"], { exact: true });
    await main.getByRole("option", { name: usb.label }).waitFor({ state: "attached", timeout: 15_000 });
    assert.equal(await microphone.inputValue(), usb.deviceId);

    // The list is read again when the system reports the change.
    await page.evaluate((left) => window.__plug(left), [desk, webcam]);
    await main.getByRole("option", { name: en["devices.unplugged"] }).waitFor({ state: "attached", timeout: 15_000 });
    assert.deepEqual(await optionTexts(microphone), [en["call.systemDefault"], desk.label, en["devices.unplugged"]]);
    assert.equal(await microphone.inputValue(), usb.deviceId);
    assert.equal((await storedChoice(page)).audioinput, usb.deviceId);

    await choose(microphone, desk.deviceId);
    await main.getByRole("option", { name: en["devices.unplugged"] }).waitFor(gone);
    assert.deepEqual(await optionTexts(microphone), [en["call.systemDefault"], desk.label]);
    assert.equal((await storedChoice(page)).audioinput, desk.deviceId);
    await finish();
  },

  async "withheld device names show once the microphone has been asked for and let go"({ openPage, out }) {
    const ar = texts.ar;
    const { page, finish } = await openPage({ scenario: accountSettings("ar") });
    const unnamed = [
      { deviceId: "mic-1", kind: "audioinput", label: "", hidden: desk.label },
      { deviceId: "mic-2", kind: "audioinput", label: "", hidden: headset.label },
      { deviceId: "cam-1", kind: "videoinput", label: "", hidden: webcam.label },
    ];
    const main = await openDevices(page, "ar", unnamed);
    await main.getByText(ar["devices.namesHidden"], { exact: true }).waitFor(visible);
    const microphone = main.getByLabel(ar["call.microphone"], { exact: true });
    assert.deepEqual(await optionTexts(microphone), [
      ar["call.systemDefault"],
      fill(ar["devices.unnamed"], { n: 1 }),
      fill(ar["devices.unnamed"], { n: 2 }),
    ]);
    assert.equal(await page.evaluate(() => document.documentElement.dir), "rtl");
    await page.screenshot({ path: join(out, "devices-ar-names-hidden.png") });

    await main.getByRole("button", { name: ar["devices.showNames"], exact: true }).click();
    await main.getByText(ar["devices.namesHidden"], { exact: true }).waitFor(gone);
    assert.deepEqual(await optionTexts(microphone), [ar["call.systemDefault"], desk.label, headset.label]);
    assert.deepEqual(await page.evaluate(() => window.__asked), [{ audio: true }]);
    assert.ok(await allStopped(page), "the microphone is let go at once");
    await page.screenshot({ path: join(out, "devices-ar.png") });
    await finish();
  },

  async "the microphone test opens the chosen microphone, shows its level and lets it go; a refusal says so"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({
      scenario: accountSettings("en"),
      settings: { "qz.devices": JSON.stringify({ audioinput: headset.deviceId, audiooutput: "", videoinput: "" }) },
    });
    const main = await openDevices(page, "en", [desk, headset, webcam]);
    await main.getByRole("button", { name: en["devices.test"], exact: true }).click();
    const meter = main.getByRole("meter", { name: en["devices.micTest"] });
    await meter.waitFor(visible);
    assert.deepEqual(await page.evaluate(() => window.__asked), [
      {
        audio: {
          echoCancellation: true,
          noiseSuppression: true,
          autoGainControl: true,
          deviceId: { ideal: headset.deviceId },
        },
      },
    ]);
    // Silence reads 0. The tone is loud enough to reach the top of the meter, but on a busy
    // machine WebKit carries only part of its samples from one audio graph to the other, and
    // the level then holds near half.
    await page.waitForFunction(() => document.querySelector(".devices-meter")?.value >= 0.25, null, {
      timeout: 15_000,
    });
    await page.screenshot({ path: join(out, "devices-en-mic-test.png") });
    await main.getByRole("button", { name: en["devices.stop"], exact: true }).click();
    await meter.waitFor(gone);
    assert.ok(await allStopped(page), "the microphone is let go");

    await page.evaluate(() => {
      window.__refuse = true;
    });
    await main.getByRole("button", { name: en["devices.test"], exact: true }).click();
    const failure = main.getByText(en["devices.micFailed"], { exact: true });
    await failure.waitFor(visible);
    assert.equal(await failure.getAttribute("role"), "alert");
    await main.getByRole("button", { name: en["devices.test"], exact: true }).waitFor(visible);
    assert.equal(await meter.count(), 0);

    // The speaker test plays the call window's "connected" sound on the default output here, to
    // its end, and then lets the output go: the context stays, suspended, for the next press.
    await page.evaluate(() => {
      const fetchOf = window.fetch.bind(window);
      window.__soundsFetched = [];
      window.fetch = (input, init) => {
        window.__soundsFetched.push(String(input instanceof Request ? input.url : input));
        return fetchOf(input, init);
      };
      window.__sounds = [];
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        const sound = { context: this.context, seconds: this.buffer?.duration ?? 0, ended: false };
        this.addEventListener("ended", () => (sound.ended = true));
        window.__sounds.push(sound);
        return start.apply(this, args);
      };
    });
    const play = main.getByRole("button", { name: en["devices.play"], exact: true });
    for (const count of [1, 2]) {
      await play.click();
      await page.waitForFunction((n) => window.__sounds.length === n, count, { timeout: 15_000 });
      await page.waitForFunction(
        () => window.__sounds.every((sound) => sound.ended && sound.context.state === "suspended"),
        null,
        { timeout: 15_000 },
      );
    }
    assert.ok(await page.evaluate(() => window.__soundsFetched.some((url) => url.includes("call-connected"))));
    const sounds = await page.evaluate(() => ({
      seconds: window.__sounds.map((sound) => sound.seconds),
      oneContext: window.__sounds.every((sound) => sound.context === window.__sounds[0].context),
    }));
    assert.ok(sounds.oneContext, "a second press plays in the same context");
    assert.ok(sounds.seconds.length === 2 && sounds.seconds.every((seconds) => seconds > 0), `${sounds.seconds}`);
    await finish();
  },
};

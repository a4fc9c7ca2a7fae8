// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from "vitest";
import { audioCapture, chooseDevice, deviceChoice, readDeviceChoice, routeToSpeaker } from "./deviceChoice";

const none = { audioinput: "", audiooutput: "", videoinput: "" };

describe("the device choice", () => {
  afterEach(() => {
    deviceChoice.set(none);
    localStorage.clear();
  });

  it.each([
    [
      "a full record",
      { audioinput: "mic", audiooutput: "spk", videoinput: "cam" },
      { ...none, audioinput: "mic", audiooutput: "spk", videoinput: "cam" },
    ],
    ["the default device as its name", { audioinput: "default", audiooutput: "spk" }, { ...none, audiooutput: "spk" }],
    ["ids that are no text", { audioinput: 3, videoinput: null }, none],
    ["no record", "mic", none],
  ])("reads %s", (_what, stored, choice) => expect(readDeviceChoice(stored)).toEqual(choice));

  it("stores each choice with the whole record, the default device as the empty text", () => {
    chooseDevice("audioinput", "mic-2");
    chooseDevice("audiooutput", "default");
    expect(JSON.parse(localStorage.getItem("qz.devices")!)).toEqual({ ...none, audioinput: "mic-2" });
    expect(deviceChoice.get()).toEqual({ ...none, audioinput: "mic-2" });
  });

  it.each([
    ["", {}],
    ["mic-2", { deviceId: { ideal: "mic-2" } }],
  ])("asks the microphone %j with the voice processing on", (id, device) =>
    expect(audioCapture({ ...none, audioinput: id })).toEqual({
      echoCancellation: true,
      noiseSuppression: true,
      autoGainControl: true,
      ...device,
    }),
  );

  it("routes to the default speaker when the chosen one cannot be set, and leaves an engine without the choice alone", async () => {
    const asked: string[] = [];
    const routable = {
      setSinkId: (id: string) => {
        asked.push(id);
        return id === "" ? Promise.resolve() : Promise.reject(new DOMException("gone", "NotFoundError"));
      },
    } as unknown as HTMLMediaElement;
    await routeToSpeaker(routable, { ...none, audiooutput: "spk-gone" });
    expect(asked).toEqual(["spk-gone", ""]);
    await expect(routeToSpeaker({} as HTMLMediaElement, { ...none, audiooutput: "spk" })).resolves.toBeUndefined();
  });
});

import { describe, expect, it } from "vitest";
import { canChooseSpeaker } from "../lib/deviceChoice";
import { deviceOptions, namesHidden, sectionKinds, type ListedDevice } from "./devices.rules";

const mic = (deviceId: string, label = ""): ListedDevice => ({ deviceId, kind: "audioinput", label });
const camera = (deviceId: string, label = ""): ListedDevice => ({ deviceId, kind: "videoinput", label });
const speaker = (deviceId: string, label = ""): ListedDevice => ({ deviceId, kind: "audiooutput", label });
const systemDefault = { value: "", label: { key: "call.systemDefault" } };

describe("the devices section's options", () => {
  it.each([
    ["nothing listed", [], "", [systemDefault]],
    [
      "named devices, the system's default left out",
      [mic("default", "Default - Desk"), mic("a", "Desk"), mic("b", "Headset"), camera("c", "Webcam")],
      "",
      [systemDefault, { value: "a", label: { name: "Desk" } }, { value: "b", label: { name: "Headset" } }],
    ],
    [
      "unnamed devices numbered from 1 among those offered",
      [mic("default"), mic("a"), mic("", ""), mic("b", "Headset"), mic("c")],
      "",
      [
        systemDefault,
        { value: "a", label: { key: "devices.unnamed", n: 1 } },
        { value: "b", label: { name: "Headset" } },
        { value: "c", label: { key: "devices.unnamed", n: 3 } },
      ],
    ],
    ["a chosen device still listed", [mic("a", "Desk")], "a", [systemDefault, { value: "a", label: { name: "Desk" } }]],
    [
      "a chosen device unplugged",
      [mic("a", "Desk"), camera("gone", "Webcam")],
      "gone",
      [systemDefault, { value: "a", label: { name: "Desk" } }, { value: "gone", label: { key: "devices.unplugged" } }],
    ],
  ])("%s", (_case, listed, chosen, options) => expect(deviceOptions(listed, "audioinput", chosen)).toEqual(options));

  it("offers the speaker between microphone and camera only where the output can be chosen", () => {
    expect(sectionKinds(canChooseSpeaker({ setSinkId: () => Promise.resolve() }))).toEqual([
      "audioinput",
      "audiooutput",
      "videoinput",
    ]);
    expect(sectionKinds(canChooseSpeaker({}))).toEqual(["audioinput", "videoinput"]);
  });
});

describe("device names withheld", () => {
  it.each([
    ["no microphone or camera has a name", [mic("a"), camera("b"), speaker("c", "Speakers")], true],
    ["the ids are withheld too", [mic(""), camera("")], true],
    ["a microphone has a name", [mic("a", "Desk"), camera("b")], false],
    ["a camera has a name", [mic("a"), camera("b", "Webcam")], false],
    ["only speakers are listed", [speaker("c")], false],
    ["nothing is listed", [], false],
  ])("%s: %s", (_case, listed, hidden) => expect(namesHidden(listed)).toBe(hidden));
});

import { describe, expect, it } from "vitest";
import { micFailure, voiceFileName, voiceFormat } from "./voiceFormat.rules";

describe("voice note recording", () => {
  const only =
    (...types: string[]) =>
    (type: string) =>
      types.includes(type);

  it.each([
    ["mp4 first when the server takes it", only("audio/mp4", "audio/webm;codecs=opus"), ["audio/mp4"], "audio/mp4"],
    ["opus in webm otherwise", only("audio/mp4", "audio/webm;codecs=opus"), [], "audio/webm;codecs=opus"],
    ["mp4 alone, as WebKitGTK records", only("audio/mp4"), [], "audio/mp4"],
    ["nothing known", only(), ["audio/mp4"], null],
  ])("%s", (_name, supported, server, format) => expect(voiceFormat(supported, server)).toBe(format));

  it.each([
    ["audio/mp4; codecs=mp4a.40.2", "voice.m4a"],
    ["audio/webm;codecs=opus", "voice.webm"],
    ["audio/ogg", "voice.ogg"],
    ["", "voice.m4a"],
  ])("%s is saved as %s", (type, name) => expect(voiceFileName(type)).toBe(name));

  it.each([
    [new DOMException("no", "NotAllowedError"), "composer.micDenied"],
    [new DOMException("none", "NotFoundError"), "composer.micMissing"],
    [new TypeError("no recorder"), "composer.recorderFailed"],
    ["odd", "composer.recorderFailed"],
  ])("a failure %s reads %s", (caught, key) => expect(micFailure(caught)).toBe(key));
});

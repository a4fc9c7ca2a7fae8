import { describe, expect, it } from "vitest";
import { barHeight, nextRate, nextVoiceMessage, playedBars, readRate, stalledAtEnd, waveformBars } from "./voice.rules";
import { voiceNote } from "./voiceNote.fixture";

describe("voice notes", () => {
  it("cuts the samples into 40 bars scaled to the loudest", () => {
    const samples = Array.from({ length: 400 }, (_, i) => (i < 200 ? 0.5 : -0.25));
    const bars = waveformBars(samples);
    expect(bars).toHaveLength(40);
    expect(bars.slice(0, 20).every((bar) => bar === 1)).toBe(true);
    expect(bars.slice(20).every((bar) => bar === 0.5)).toBe(true);
  });

  it.each([
    ["silence", new Float32Array(100)],
    ["fewer samples than bars", new Float32Array(3)],
    ["nothing", new Float32Array(0)],
  ])("gives flat bars for %s", (_name, samples) => {
    const bars = waveformBars(samples);
    expect(bars).toHaveLength(40);
    expect(bars.every((bar) => Number.isFinite(bar) && bar >= 0 && bar <= 1)).toBe(true);
  });

  it.each([
    [0, 4],
    [1, 26],
  ])("a bar of %s is %s px", (value, px) => expect(barHeight(value)).toBe(px));

  it.each([
    [0, 0],
    [0.5, 20],
    [0.51, 20],
    [1.2, 40],
  ])("%s played marks %s bars", (fraction, bars) => expect(playedBars(fraction)).toBe(bars));

  it.each([
    [1, 1.5],
    [1.5, 2],
    [2, 1],
    [3, 1],
  ])("speed %s goes to %s", (rate, next) => expect(nextRate(rate)).toBe(next));

  it.each([
    ["1.5", 1.5],
    ["2", 2],
    ["3", 1],
    [null, 1],
  ])("stored speed %s reads %s", (stored, rate) => expect(readRate(stored)).toBe(rate));

  it("plays the next ready voice note of the chat, skipping others", () => {
    const messages = [
      voiceNote(1),
      { ...voiceNote(2), kind: "text" },
      voiceNote(3, { deleted_at: "2026-01-01T00:00:00Z" }),
      voiceNote(4, {}, "scanning"),
      voiceNote(5),
    ];
    expect(nextVoiceMessage(messages, 1)?.id).toBe("m5");
    expect(nextVoiceMessage(messages, 5)).toBeNull();
  });

  it.each([
    [9500, 10_000, 1500, true],
    [9500, 10_000, 1400, false],
    [8000, 10_000, 5000, false],
    [0, 0, 5000, false],
  ])("at %s of %s, unchanged for %s: ended %s", (at, length, unchanged, ended) =>
    expect(stalledAtEnd(at, length, unchanged)).toBe(ended),
  );
});

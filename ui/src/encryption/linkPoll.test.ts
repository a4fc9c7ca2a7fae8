import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CommandError } from "../commands";
import { settle } from "../testing/fakeNative";
import { pollLinkStep, readProgress, type LinkPollEnd, type LinkProgress } from "./linkPoll";

// A step command whose answers the test gives one at a time, each when it chooses.
function scriptedStep() {
  const pending: Array<{ resolve: (v: unknown) => void; reject: (e: unknown) => void }> = [];
  const step = vi.fn(
    () =>
      new Promise<unknown>((resolve, reject) => {
        pending.push({ resolve, reject });
      }),
  );
  const answer = async (value: unknown) => {
    pending.shift()!.resolve(value);
    await settle();
  };
  const fail = async (error: unknown) => {
    pending.shift()!.reject(error);
    await settle();
  };
  return { step, answer, fail, waiting: () => pending.length };
}

function watcher() {
  const moving: Array<LinkProgress | null> = [];
  const ended: LinkPollEnd[] = [];
  return {
    moving,
    ended,
    watch: { moving: (p: LinkProgress | null) => moving.push(p), ended: (e: LinkPollEnd) => ended.push(e) },
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("polling a link step", () => {
  it("asks once a second after each answer and never while one is asked", async () => {
    const script = scriptedStep();
    const { ended, watch } = watcher();
    pollLinkStep({ step: script.step, moved: async () => ({ done: 0, total: 0 }) }, watch);

    await vi.advanceTimersByTimeAsync(999);
    expect(script.step).toHaveBeenCalledTimes(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(script.step).toHaveBeenCalledTimes(1);

    // A slow answer holds the next call back, however long it takes.
    await vi.advanceTimersByTimeAsync(5000);
    expect(script.step).toHaveBeenCalledTimes(1);
    await script.answer("waiting");
    await vi.advanceTimersByTimeAsync(999);
    expect(script.step).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(script.step).toHaveBeenCalledTimes(2);
    await script.answer("confirmed");
    await vi.advanceTimersByTimeAsync(1000);
    expect(script.step).toHaveBeenCalledTimes(3);
    expect(ended).toEqual([]);
  });

  it("shows moving without numbers first, then the progress after each moving", async () => {
    const script = scriptedStep();
    const { moving, watch } = watcher();
    const progress = [
      { done: 10, total: 40 },
      { done: 30, total: 40 },
    ];
    const moved = vi.fn(async () => progress.shift());
    pollLinkStep({ step: script.step, moved }, watch);

    await vi.advanceTimersByTimeAsync(1000);
    await script.answer("moving");
    expect(moving).toEqual([null, { done: 10, total: 40 }]);
    await vi.advanceTimersByTimeAsync(1000);
    await script.answer("moving");
    expect(moving).toEqual([null, { done: 10, total: 40 }, { done: 30, total: 40 }]);
    expect(moved).toHaveBeenCalledTimes(2);
  });

  it("ignores a failed or unreadable progress answer and keeps polling", async () => {
    const script = scriptedStep();
    const { moving, ended, watch } = watcher();
    const answers = [() => Promise.reject(new CommandError("e2e.no_device")), () => Promise.resolve({ done: "x" })];
    pollLinkStep({ step: script.step, moved: () => answers.shift()!() }, watch);
    await vi.advanceTimersByTimeAsync(1000);
    await script.answer("moving");
    await vi.advanceTimersByTimeAsync(1000);
    await script.answer("moving");
    expect(moving).toEqual([null]);
    expect(ended).toEqual([]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(script.step).toHaveBeenCalledTimes(3);
  });

  it.each([
    ["done", "done"],
    ["partial", "partial"],
    ["wrong_code", "wrong_code"],
    ["another text", "gone"],
    ["an answer that is no text", { error: "x" }],
  ])("ends at %s and asks no more", async (_what, answer) => {
    const script = scriptedStep();
    const { ended, watch } = watcher();
    pollLinkStep({ step: script.step, moved: async () => null }, watch);
    await vi.advanceTimersByTimeAsync(1000);
    await script.answer(answer);
    expect(ended).toEqual([{ phase: typeof answer === "string" ? answer : "ended" }]);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(script.step).toHaveBeenCalledTimes(1);
  });

  it("ends with the code of a failed step", async () => {
    const script = scriptedStep();
    const { ended, watch } = watcher();
    pollLinkStep({ step: script.step, moved: async () => null }, watch);
    await vi.advanceTimersByTimeAsync(1000);
    await script.fail(new CommandError("network.offline"));
    expect(ended).toHaveLength(1);
    expect((ended[0] as { failure: CommandError }).failure.code).toBe("network.offline");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(script.step).toHaveBeenCalledTimes(1);
  });

  it("stops when its dialog closes, also with an answer or a progress still on the way", async () => {
    const script = scriptedStep();
    const { moving, ended, watch } = watcher();
    let progressAnswer: (v: unknown) => void = () => undefined;
    const moved = () => new Promise((resolve) => (progressAnswer = resolve));
    const stop = pollLinkStep({ step: script.step, moved }, watch);
    await vi.advanceTimersByTimeAsync(1000);
    await script.answer("moving");
    await vi.advanceTimersByTimeAsync(1000);
    stop();
    progressAnswer({ done: 1, total: 2 });
    await script.answer("done");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(moving).toEqual([null]);
    expect(ended).toEqual([]);
    expect(script.step).toHaveBeenCalledTimes(2);

    // Stopped before the first call, it never asks.
    const quiet = scriptedStep();
    pollLinkStep({ step: quiet.step, moved }, watch)();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(quiet.step).not.toHaveBeenCalled();
  });

  it("drops a progress answer that comes after a newer one", async () => {
    const script = scriptedStep();
    const { moving, watch } = watcher();
    const answers: Array<(v: unknown) => void> = [];
    pollLinkStep({ step: script.step, moved: () => new Promise((resolve) => answers.push(resolve)) }, watch);
    await vi.advanceTimersByTimeAsync(1000);
    await script.answer("moving");
    await vi.advanceTimersByTimeAsync(1000);
    await script.answer("moving");
    answers[1]({ done: 20, total: 40 });
    await settle();
    answers[0]({ done: 10, total: 40 });
    await settle();
    expect(moving).toEqual([null, { done: 20, total: 40 }]);
  });
});

describe("the progress answer", () => {
  it.each([
    [
      { done: 3, total: 9 },
      { done: 3, total: 9 },
    ],
    [
      { done: 0, total: 0 },
      { done: 0, total: 0 },
    ],
    [null, null],
    [{ done: 3 }, null],
    [{ done: -1, total: 2 }, null],
    ["3 of 9", null],
  ])("%j reads as %j", (answer, read) => {
    expect(readProgress(answer)).toEqual(read);
  });
});

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CommandError } from "../commands";
import { settle } from "../testing/fakeNative";
import { LinkNewFlow, type LinkNewEnd } from "./linkNewFlow";

// The link commands of the new computer: codes handed out in turn, step answers taken from a
// list (the last repeating), and every call counted.
function linkCommands(steps: unknown[], { codes = ["111111", "222222", "333333", "444444"] } = {}) {
  let code = 0;
  let step = 0;
  const begin = vi.fn(async (): Promise<unknown> => ({ link_id: `l${code}`, code: codes[code++], expires_at: "" }));
  const stepFn = vi.fn(async (): Promise<unknown> => {
    const answer = steps[Math.min(step++, steps.length - 1)];
    if (answer instanceof CommandError) throw answer;
    return answer;
  });
  const moved = vi.fn(async (): Promise<unknown> => ({ done: 5, total: 20 }));
  const cancel = vi.fn(async (): Promise<unknown> => false);
  return { begin, step: stepFn, moved, cancel };
}

function started(commands: ReturnType<typeof linkCommands>) {
  const ends: LinkNewEnd[] = [];
  const flow = new LinkNewFlow(commands, (end) => ends.push(end));
  flow.open();
  return { flow, ends, view: () => flow.view.get().view };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("linking this computer", () => {
  it("shows the code, follows the history in and finishes", async () => {
    const commands = linkCommands(["waiting", "confirmed", "moving", "moving", "done"]);
    const { view, ends } = started(commands);
    expect(view()).toEqual({ kind: "code", code: null, notice: null });
    await settle();
    expect(view()).toEqual({ kind: "code", code: "111111", notice: null });

    await vi.advanceTimersByTimeAsync(2000);
    expect(view().kind).toBe("code");
    await vi.advanceTimersByTimeAsync(1000);
    expect(view()).toEqual({ kind: "moving", progress: { done: 5, total: 20 }, skipping: false });
    await vi.advanceTimersByTimeAsync(2000);
    expect(ends).toEqual(["done"]);
    expect(view().kind).toBe("finished");
    expect(commands.begin).toHaveBeenCalledTimes(1);
    expect(commands.step).toHaveBeenCalledTimes(5);
    // Finished: closing cancels nothing.
    expect(commands.cancel).not.toHaveBeenCalled();
  });

  it("fetches a new code after a wrong or expired one, and pauses after the third", async () => {
    const commands = linkCommands(["wrong_code", "ended", "wrong_code"]);
    const { flow, view } = started(commands);
    await settle();
    await vi.advanceTimersByTimeAsync(1000);
    expect(view()).toEqual({ kind: "code", code: "222222", notice: "e2e.linkWrongNew" });
    await vi.advanceTimersByTimeAsync(1000);
    expect(view()).toEqual({ kind: "code", code: "333333", notice: "e2e.linkExpiredNew" });
    await vi.advanceTimersByTimeAsync(1000);
    expect(view()).toEqual({ kind: "paused" });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(commands.begin).toHaveBeenCalledTimes(3);
    expect(commands.step).toHaveBeenCalledTimes(3);

    // Asked for, a new code starts the count again: three more before the next pause.
    flow.newCode();
    await settle();
    expect(view()).toEqual({ kind: "code", code: "444444", notice: null });
    expect(commands.begin).toHaveBeenCalledTimes(4);
  });

  it("finishes at once and without a word when the computer is already set up", async () => {
    const commands = linkCommands([]);
    commands.begin.mockRejectedValueOnce(new CommandError("e2e.already_set_up"));
    const { ends } = started(commands);
    await settle();
    expect(ends).toEqual(["silent"]);
    expect(commands.step).not.toHaveBeenCalled();
  });

  it.each([
    ["a failed begin", [], true],
    ["a failed step", [new CommandError("e2e.local")], false],
  ])("after %s shows the error and offers a new code", async (_what, steps, beginFails) => {
    const commands = linkCommands(steps);
    if (beginFails) commands.begin.mockRejectedValueOnce(new CommandError("e2e.too_many_links"));
    const { flow, view } = started(commands);
    await settle();
    await vi.advanceTimersByTimeAsync(1000);
    const shown = view();
    expect(shown.kind).toBe("failed");
    expect(shown.kind === "failed" && shown.failure.code).toBe(beginFails ? "e2e.too_many_links" : "e2e.local");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(commands.begin).toHaveBeenCalledTimes(1);
    commands.step.mockResolvedValue("waiting");
    flow.newCode();
    await settle();
    expect(view().kind).toBe("code");
    expect(commands.begin).toHaveBeenCalledTimes(2);
  });

  it("skips the rest of the history as a partial link, whether the cancel works or not", async () => {
    for (const cancelFails of [false, true]) {
      const commands = linkCommands(["moving"]);
      if (cancelFails) commands.cancel.mockRejectedValue(new CommandError("network.offline"));
      const { flow, ends, view } = started(commands);
      await settle();
      await vi.advanceTimersByTimeAsync(1000);
      expect(view().kind).toBe("moving");
      flow.skip();
      expect(view()).toMatchObject({ kind: "moving", skipping: true });
      await settle();
      expect(ends).toEqual(["partial"]);
      expect(commands.cancel).toHaveBeenCalledTimes(1);
      // Skipped: no more steps, and closing cancels nothing more.
      await vi.advanceTimersByTimeAsync(5000);
      expect(commands.step).toHaveBeenCalledTimes(1);
      flow.close();
      await settle();
      expect(commands.cancel).toHaveBeenCalledTimes(1);
    }
  });

  it("cancels the link when closed before the end, and stops asking", async () => {
    const commands = linkCommands(["waiting"]);
    const { flow } = started(commands);
    await settle();
    await vi.advanceTimersByTimeAsync(1000);
    flow.close();
    await settle();
    expect(commands.cancel).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(commands.step).toHaveBeenCalledTimes(1);
  });

  it("closed while its code is fetched, cancels the link that fetch makes once it is there", async () => {
    const commands = linkCommands(["waiting"]);
    let giveCode: (v: unknown) => void = () => undefined;
    commands.begin.mockImplementationOnce(() => new Promise((resolve) => (giveCode = resolve)));
    const { flow, view } = started(commands);
    flow.close();
    await settle();
    expect(commands.cancel).not.toHaveBeenCalled();
    giveCode({ link_id: "l", code: "123456", expires_at: "" });
    await settle();
    expect(commands.cancel).toHaveBeenCalledTimes(1);
    expect(view().kind).toBe("code");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(commands.step).not.toHaveBeenCalled();
  });

  it("opened, closed and opened again at once (a strict-mode mount) keeps its one link", async () => {
    const commands = linkCommands(["waiting"]);
    const { flow } = started(commands);
    flow.close();
    flow.open();
    await settle();
    await vi.advanceTimersByTimeAsync(1000);
    expect(commands.begin).toHaveBeenCalledTimes(1);
    expect(commands.cancel).not.toHaveBeenCalled();
    expect(commands.step).toHaveBeenCalledTimes(1);
  });

  it("takes an answer without six digits as a failure", async () => {
    const commands = linkCommands(["waiting"], { codes: ["12a456"] });
    const { view } = started(commands);
    await settle();
    expect(view()).toMatchObject({ kind: "failed", failure: { code: "client.protocol" } });
  });
});

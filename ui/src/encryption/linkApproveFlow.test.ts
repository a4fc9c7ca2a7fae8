import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CommandError, type Uuid } from "../commands";
import type { LinkRequest } from "../commands/answers";
import { settle } from "../testing/fakeNative";
import type { ApprovalOutcome } from "./link.rules";
import { LinkApproveFlow } from "./linkApproveFlow";

const twelve = "abandon ability able about above absent absorb abstract absurd abuse access accident";
const laptop: LinkRequest = { id: "l1", answered: false, platform: "linux", device_name: "Laptop" };
const phone: LinkRequest = { id: "l2", answered: false, platform: "ios", device_name: "" };

// The old computer's link commands: the list and the step answers taken in turn (the last
// repeating), approvals answered by `approvals` in turn, every call counted.
function approveCommands({
  lists = [[laptop, phone]] as unknown[],
  approvals = [null] as unknown[],
  steps = ["waiting"] as unknown[],
} = {}) {
  const next = (list: unknown[], at: { i: number }) => {
    const value = list[Math.min(at.i++, list.length - 1)];
    if (value instanceof CommandError) throw value;
    return value;
  };
  const listAt = { i: 0 };
  const approveAt = { i: 0 };
  const stepAt = { i: 0 };
  return {
    links: vi.fn(async (): Promise<unknown> => next(lists, listAt)),
    approve: vi.fn(async (_id: Uuid, _code: string, _words: string | null): Promise<unknown> =>
      next(approvals, approveAt),
    ),
    step: vi.fn(async (): Promise<unknown> => next(steps, stepAt)),
    moved: vi.fn(async (): Promise<unknown> => ({ done: 2, total: 8 })),
    abort: vi.fn(async (): Promise<unknown> => null),
  };
}

function opened(commands: ReturnType<typeof approveCommands>) {
  const closings: Array<ApprovalOutcome | null> = [];
  const flow = new LinkApproveFlow(commands, (outcome) => {
    closings.push(outcome);
    flow.close();
  });
  flow.open();
  return { flow, closings, state: () => flow.state.get() };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("approving a new computer", () => {
  it("reads the waiting devices at once and every three seconds, keeping the chosen one", async () => {
    const commands = approveCommands({
      lists: [[laptop, phone], [{ ...laptop, answered: true }, phone], [laptop]],
    });
    const { flow, state } = opened(commands);
    await settle();
    expect(state().links.map((l) => l.id)).toEqual(["l1", "l2"]);
    expect(state().chosen).toBe("l1");
    flow.choose("l2");
    await vi.advanceTimersByTimeAsync(2999);
    expect(commands.links).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(state().links.map((l) => l.id)).toEqual(["l2"]);
    expect(state().chosen).toBe("l2");
    await vi.advanceTimersByTimeAsync(3000);
    expect(state().chosen).toBe("l1");
  });

  it("keeps only digits in the code field, at most six", () => {
    const { flow, state } = opened(approveCommands());
    flow.typeCode("12 3-45 678");
    expect(state().code).toBe("123456");
  });

  it("approves, follows the history over and closes as done", async () => {
    const commands = approveCommands({ steps: ["waiting", "confirmed", "moving", "moving", "done"] });
    const { flow, closings, state } = opened(commands);
    await settle();
    flow.typeCode("123456");
    await flow.approve();
    expect(commands.approve.mock.calls).toEqual([["l1", "123456", null]]);
    expect(state().stage).toBe("linking");
    // No list reads while the approval runs.
    await vi.advanceTimersByTimeAsync(3000);
    expect(state().stage).toBe("moving");
    expect(state().progress).toEqual({ done: 2, total: 8 });
    await vi.advanceTimersByTimeAsync(2000);
    expect(closings).toEqual(["done"]);
    expect(commands.links).toHaveBeenCalledTimes(1);
    await settle();
    expect(commands.abort).not.toHaveBeenCalled();
  });

  it("asks for the recovery key and sends the same approval again with the words", async () => {
    const commands = approveCommands({ approvals: [new CommandError("e2e.need_recovery_words"), null] });
    const { flow, state } = opened(commands);
    await settle();
    flow.typeCode("123456");
    await flow.approve();
    expect(state()).toMatchObject({ stage: "choosing", wordsAsked: true, failure: null });
    expect(flow.ready()).toBe(false);
    flow.typeWords(twelve.toUpperCase().replaceAll(" ", ", "));
    expect(flow.ready()).toBe(true);
    await flow.approve();
    expect(commands.approve.mock.calls).toEqual([
      ["l1", "123456", null],
      ["l1", "123456", twelve],
    ]);
    // The words go once they are sent, and the field with them.
    expect(state()).toMatchObject({ words: "", wordsAsked: false });
  });

  it("reads the list again when the device is no longer waiting", async () => {
    const commands = approveCommands({ approvals: [new CommandError("e2e.link_not_found")] });
    const { flow, state } = opened(commands);
    await settle();
    flow.typeCode("123456");
    await flow.approve();
    await settle();
    expect(state().failure?.code).toBe("e2e.link_not_found");
    expect(state().stage).toBe("choosing");
    expect(commands.links).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["wrong_code", "e2e.link_wrong_code"],
    ["ended", "e2e.link_not_found"],
  ])("ending %s before any history moved clears the code and reads the list again", async (phase, code) => {
    const commands = approveCommands({ steps: ["waiting", phase] });
    const { flow, closings, state } = opened(commands);
    await settle();
    flow.typeCode("123456");
    await flow.approve();
    await vi.advanceTimersByTimeAsync(2000);
    expect(state()).toMatchObject({ stage: "choosing", code: "", failure: { code } });
    expect(commands.links).toHaveBeenCalledTimes(2);
    expect(closings).toEqual([]);
  });

  it.each([
    ["partial", ["moving", "partial"]],
    ["an end after the history began to move", ["moving", "ended"]],
  ])("closes as partial on %s", async (_what, steps) => {
    const { flow, closings } = opened(approveCommands({ steps }));
    await settle();
    flow.typeCode("123456");
    await flow.approve();
    await vi.advanceTimersByTimeAsync(2000);
    expect(closings).toEqual(["partial"]);
  });

  it("shows a failed step and lets the person try again", async () => {
    const commands = approveCommands({ steps: [new CommandError("network.offline")] });
    const { flow, state } = opened(commands);
    await settle();
    flow.typeCode("123456");
    await flow.approve();
    await vi.advanceTimersByTimeAsync(1000);
    expect(state()).toMatchObject({ stage: "choosing", failure: { code: "network.offline" }, code: "123456" });
  });

  it("aborts a running approval when left, and none before one was made", async () => {
    const idle = approveCommands();
    const first = opened(idle);
    await settle();
    first.flow.leave();
    await settle();
    expect(first.closings).toEqual([null]);
    expect(idle.abort).not.toHaveBeenCalled();

    const commands = approveCommands({ steps: ["moving"] });
    const { flow, closings } = opened(commands);
    await settle();
    flow.typeCode("123456");
    await flow.approve();
    await vi.advanceTimersByTimeAsync(1000);
    flow.leave();
    await settle();
    expect(closings).toEqual([null]);
    expect(commands.abort).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(commands.step).toHaveBeenCalledTimes(1);
    expect(commands.links).toHaveBeenCalledTimes(1);
  });

  it("aborts the approval that answers after its dialog closed", async () => {
    const commands = approveCommands();
    let approved: (v: unknown) => void = () => undefined;
    commands.approve.mockImplementationOnce(() => new Promise((resolve) => (approved = resolve)));
    const { flow } = opened(commands);
    await settle();
    flow.typeCode("123456");
    const approving = flow.approve();
    flow.close();
    await settle();
    approved(null);
    await approving;
    expect(commands.abort).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(commands.step).not.toHaveBeenCalled();
  });
});

import { describe, expect, it, vi } from "vitest";
import { keepRecord } from "./useSettingsRecord";

interface Prefs {
  a: boolean;
  b: boolean;
  kept: number;
}

const loaded: Prefs = { a: false, b: false, kept: 7 };

// A keeper whose sends wait until the test answers them, in the order they were made.
function keeper() {
  const answers: Array<{ record: Prefs; accept: () => void; refuse: () => void }> = [];
  const shown: Prefs[] = [];
  const refused = vi.fn();
  const keep = keepRecord<Prefs>(
    (record) =>
      new Promise((resolve, reject) => answers.push({ record, accept: () => resolve(null), refuse: () => reject() })),
    (record) => shown.push(record),
    refused,
  );
  keep.adopt(loaded);
  return { keep, answers, refused, last: () => shown[shown.length - 1] };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("a settings record changed at once and sent whole", () => {
  it("shows a change before the answer and sends the whole record", async () => {
    const { keep, answers, refused, last } = keeper();
    keep.change({ a: true });
    expect(last()).toEqual({ ...loaded, a: true });
    expect(answers.map((x) => x.record)).toEqual([{ ...loaded, a: true }]);
    answers[0].accept();
    await settle();
    expect(last()).toEqual({ ...loaded, a: true });
    expect(refused).not.toHaveBeenCalled();
  });

  it("puts the loaded record back when the program refuses the change, and says so once", async () => {
    const { keep, answers, refused, last } = keeper();
    keep.change({ a: true });
    answers[0].refuse();
    await settle();
    expect(last()).toEqual(loaded);
    expect(refused).toHaveBeenCalledOnce();
  });

  // Two quick changes: the second is sent before the first is answered, and carries it.
  it.each<[string, "accept" | "refuse", "accept" | "refuse", Prefs, number]>([
    ["the later change carries a refused earlier one", "refuse", "accept", { ...loaded, a: true, b: true }, 0],
    ["both refused go back to the loaded record", "refuse", "refuse", loaded, 1],
    ["a refused later change goes back to the accepted earlier one", "accept", "refuse", { ...loaded, a: true }, 1],
  ])("%s", async (_, first, second, shown, refusals) => {
    const { keep, answers, refused, last } = keeper();
    keep.change({ a: true });
    keep.change({ b: true });
    expect(answers[1].record).toEqual({ ...loaded, a: true, b: true });
    answers[0][first]();
    await settle();
    answers[1][second]();
    await settle();
    expect(last()).toEqual(shown);
    expect(refused).toHaveBeenCalledTimes(refusals);
  });

  it("goes back to what the program sent meanwhile", async () => {
    const { keep, answers, refused, last } = keeper();
    keep.change({ a: true });
    keep.adopt({ ...loaded, kept: 8 });
    answers[0].refuse();
    await settle();
    expect(last()).toEqual({ ...loaded, kept: 8 });
    expect(refused).toHaveBeenCalledOnce();
  });
});

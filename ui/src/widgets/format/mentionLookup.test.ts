import { beforeEach, describe, expect, it, vi } from "vitest";
import type { User } from "../../stores/chatRecords";
import { forgetMentionLookups, lookUpMention } from "./mentionLookup";

const sara: User = { id: "u1", username: "Sara", display_name: "Sara K" };
const saraB: User = { id: "u2", username: "sarab", display_name: "Sara B" };

describe("lookUpMention", () => {
  beforeEach(forgetMentionLookups);

  it("finds a known person case-insensitively without searching", async () => {
    const search = vi.fn(async () => [] as unknown[]);
    expect(await lookUpMention("SARA", [saraB, sara], search)).toBe(sara);
    expect(search).not.toHaveBeenCalled();
  });

  it("searches once per username and keeps only an exact match", async () => {
    const search = vi.fn(async () => [saraB, sara] as unknown[]);
    const [first, again] = await Promise.all([lookUpMention("sara", [], search), lookUpMention("Sara", [], search)]);
    expect([first, again]).toEqual([sara, sara]);
    expect(search).toHaveBeenCalledOnce();
  });

  it("answers nobody when the search has no exact match", async () => {
    expect(await lookUpMention("sar", [], async () => [sara])).toBeNull();
  });

  it("a failed search may be repeated", async () => {
    const search = vi.fn().mockRejectedValueOnce(new Error("offline")).mockResolvedValueOnce([sara]);
    await expect(lookUpMention("sara", [], search)).rejects.toThrow();
    expect(await lookUpMention("sara", [], search)).toBe(sara);
  });
});

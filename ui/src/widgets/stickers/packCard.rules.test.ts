import { describe, expect, it } from "vitest";
import type { StickerPack } from "../../stores/stickerPacks";
import { answeredPack, packCardFooter } from "./packCard.rules";

const me = "aaaaaaaa-0000-4000-8000-000000000001";
const other = "aaaaaaaa-0000-4000-8000-000000000002";
const pack = (fields: Partial<StickerPack>): StickerPack => ({
  id: "bbbbbbbb-0000-4000-8000-000000000001",
  owner_id: other,
  title: "Cats",
  visibility: "shared",
  company: false,
  source: "upload",
  sticker_count: 0,
  stickers: [],
  created_at: "2026-01-01T00:00:00Z",
  updated_at: "2026-01-01T00:00:00Z",
  ...fields,
});

describe("packCardFooter", () => {
  it.each([
    [
      "a company pack, even one's own and in the picker",
      pack({ company: true, owner_id: me }),
      [pack({}).id],
      "company",
    ],
    ["one's own pack", pack({ owner_id: me }), [], "own"],
    ["a colleague's pack in the picker", pack({}), [pack({}).id], "takeOut"],
    ["a colleague's pack not in the picker", pack({}), [], "add"],
  ] as const)("%s", (_, given, picker, footer) => {
    expect(packCardFooter(given, me, picker)).toBe(footer);
  });
});

describe("answeredPack", () => {
  it.each([
    ["no pack", { sticker: {}, pack: null }, null],
    ["a missing pack", { sticker: {} }, null],
    ["no answer", null, null],
    ["a pack without its stickers", { pack: { id: "x" } }, null],
  ])("%s is no pack", (_, answer, expected) => {
    expect(answeredPack(answer)).toBe(expected);
  });

  it("gives the pack", () => {
    expect(answeredPack({ sticker: {}, pack: pack({}) })).toEqual(pack({}));
  });
});

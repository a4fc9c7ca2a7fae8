import { describe, expect, it } from "vitest";
import type { Attachment } from "../stores/chatRecords";
import {
  albumLayout,
  attachmentLayout,
  attachmentsOf,
  badFileText,
  extensionBadge,
  gifPlays,
  isImage,
  isVideo,
  singleTileSize,
} from "./media.rules";
import { fileCardState, type CardFacts } from "../widgets/attachments/fileCard.rules";

function file(fields: Partial<Attachment> = {}): Attachment {
  return {
    id: "a1",
    kind: "file",
    filename: "photo.jpg",
    content_type: "image/jpeg",
    size_bytes: 1000,
    duration_ms: null,
    status: "ready",
    encrypted: false,
    has_thumb: true,
    width: 800,
    height: 600,
    ...fields,
  };
}

describe("media kinds", () => {
  it.each([
    ["a ready jpeg", file(), true, false],
    ["a jpeg with parameters in upper case", file({ content_type: "IMAGE/JPEG; q=1" }), true, false],
    ["a picture over 20 MiB", file({ size_bytes: 20_971_521 }), false, false],
    ["a picture still scanning", file({ status: "scanning" }), false, false],
    ["an svg", file({ filename: "a.svg", content_type: "image/svg+xml" }), false, false],
    ["a voice note", file({ kind: "voice", content_type: "image/png" }), false, false],
    ["an mp4", file({ filename: "clip.mp4", content_type: "video/mp4" }), false, true],
    [
      "a .mov sent as octet-stream",
      file({ filename: "clip.MOV", content_type: "application/octet-stream" }),
      false,
      true,
    ],
    ["a .webm without a type", file({ filename: "clip.webm", content_type: "" }), false, true],
    ["an .m4a typed as video", file({ filename: "song.m4a", content_type: "video/mp4" }), false, false],
    [
      "a .pdf sent as octet-stream",
      file({ filename: "a.pdf", content_type: "application/octet-stream" }),
      false,
      false,
    ],
  ])("%s", (_name, item, image, video) => {
    expect(isImage(item)).toBe(image);
    expect(isVideo(item)).toBe(video);
  });

  it("counts a scanning picture whose size this device remembers", () => {
    expect(isImage(file({ status: "scanning" }), true)).toBe(true);
    expect(isVideo(file({ status: "infected", filename: "a.mp4", content_type: "video/mp4" }), true)).toBe(false);
  });

  it.each([
    ["a 16 MB GIF stays still", file({ content_type: "image/gif", size_bytes: 16_000_000 }), true, false],
    ["a small GIF plays", file({ content_type: "image/gif" }), true, true],
    ["no GIF plays with playback off", file({ content_type: "image/gif" }), false, false],
    ["a jpeg never plays", file(), true, false],
  ])("%s", (_name, item, on, plays) => expect(gifPlays(item, on)).toBe(plays));
});

describe("attachment layout", () => {
  const pdf = file({ id: "p", filename: "a.pdf", content_type: "application/pdf" });
  const photo = (id: string) => file({ id });

  it.each([
    ["one file is a card", [pdf], [], ["p"]],
    ["one photo is a tile", [photo("x")], ["x"], []],
    ["photos first, files after", [pdf, photo("x"), photo("y")], ["x", "y"], ["p"]],
    ["two files are two cards", [pdf, { ...pdf, id: "q" }], [], ["p", "q"]],
  ])("%s", (_name, items, visual, cards) => {
    const layout = attachmentLayout(items);
    expect(layout.visual.map((item) => item.id)).toEqual(visual);
    expect(layout.cards.map((item) => item.id)).toEqual(cards);
  });

  it("reads the single attachment when the list is empty", () => {
    expect(attachmentsOf({ attachment: pdf, attachments: [] })).toEqual([pdf]);
    expect(attachmentsOf({ attachment: pdf, attachments: [photo("x")] }).map((item) => item.id)).toEqual(["x"]);
    expect(attachmentsOf({ attachment: null })).toEqual([]);
  });

  it.each([
    ["landscape 4:3", 800, 600, { width: 360, height: 270 }],
    ["square keeps the height cap", 500, 500, { width: 320, height: 320 }],
    ["very wide clamps to 2.4", 4000, 100, { width: 360, height: 150 }],
    ["very tall clamps to 0.42 and the minimum width", 100, 4000, { width: 134, height: 320 }],
    ["unknown size is 4:3", null, null, { width: 360, height: 270 }],
  ])("single tile: %s", (_name, width, height, size) => expect(singleTileSize(width, height)).toEqual(size));

  it.each([
    ["5 landscape photos", [1.5, 1.5, 1.5, 1.5, 1.5]],
    ["2 portraits", [0.75, 0.75]],
    ["a panorama among squares", [1, 2.4, 1, 1]],
    ["10 mixed", [1.33, 0.75, 1, 2, 0.42, 1.5, 1.5, 1, 0.8, 2.4]],
  ])("album: %s fills 360 px exactly, rows of 1 to 3, none over 320 px", (_name, aspects) => {
    const layout = albumLayout(aspects);
    expect(layout.rows.reduce((sum, row) => sum + row.widths.length, 0)).toBe(aspects.length);
    for (const row of layout.rows) {
      expect(row.widths.length).toBeGreaterThanOrEqual(1);
      expect(row.widths.length).toBeLessThanOrEqual(3);
      expect(row.widths.reduce((sum, width) => sum + width, 0) + 2 * (row.widths.length - 1)).toBe(360);
      expect(row.height).toBeLessThanOrEqual(320);
    }
    const gaps = 2 * (layout.rows.length - 1);
    expect(layout.height).toBe(layout.rows.reduce((sum, row) => sum + row.height, 0) + gaps);
  });

  it.each([
    // One row of two would be 119 px against a target of 200; a row each is 240.
    ["two landscape photos take a row each", [1.5, 1.5], [[360], [360]], [240, 240]],
    [
      "four squares make two rows of two",
      [1, 1, 1, 1],
      [
        [179, 179],
        [179, 179],
      ],
      [179, 179],
    ],
    ["three portraits share one row", [0.75, 0.75, 0.75], [[119, 119, 118]], [158]],
    // A lone portrait in a row pays the penalty, so the tall one joins its neighbours.
    ["a portrait does not stand alone", [2.4, 2.4, 0.5], [[360], [296, 62]], [150, 123]],
  ])("album: %s", (_name, aspects, widths, heights) => {
    const layout = albumLayout(aspects);
    expect(layout.rows.map((row) => row.widths)).toEqual(widths);
    expect(layout.rows.map((row) => row.height)).toEqual(heights);
  });
});

describe("file cards", () => {
  const quiet: CardFacts = { cached: false, download: null, savedHere: false };

  it.each([
    ["report.pdf", "PDF"],
    ["archive.tar.gz", "GZ"],
    ["notes", "FILE"],
    ["data.sqlite3x", "FILE"],
    ["trailing.", "FILE"],
    ["تقرير.docx", "DOCX"],
  ])("badge of %s is %s", (name, badge) => expect(extensionBadge(name)).toBe(badge));

  it.each([
    ["deleted", undefined, "file.gone"],
    ["infected", undefined, "file.blocked"],
    ["rejected", "executable", "file.rejectedExecutable"],
    ["rejected", "not_audio", "file.rejectedNotAudio"],
    ["rejected", "mime_mismatch", "file.rejected"],
    ["ready", undefined, null],
  ])("a %s file (%s) reads %s", (status, reason, key) =>
    expect(badFileText({ status, rejected_reason: reason })).toBe(key),
  );

  it.each([
    ["scanning", "scanning", quiet, { kind: "checking" }, "fetch", false],
    ["ready, remote", "ready", quiet, { kind: "size", cached: false }, "fetch", true],
    [
      "downloading",
      "ready",
      { ...quiet, download: { received: 512, total: 1000 } },
      { kind: "progress", percent: 51 },
      "cancel",
      true,
    ],
    [
      "downloading past the stated length",
      "ready",
      { ...quiet, download: { received: 2000, total: null } },
      { kind: "progress", percent: 100 },
      "cancel",
      true,
    ],
    ["cached", "ready", { ...quiet, cached: true }, { kind: "size", cached: true }, "save", true],
    [
      "saved here",
      "ready",
      { ...quiet, cached: true, savedHere: true },
      { kind: "size", cached: true },
      "reveal",
      true,
    ],
    ["infected", "infected", { ...quiet, cached: true }, { kind: "bad", key: "file.blocked" }, "none", false],
  ] as const)("%s", (_name, status, facts, line, action, enabled) => {
    expect(fileCardState({ status, size_bytes: 1000 }, facts)).toEqual({ line, action, enabled });
  });
});

import { describe, expect, it } from "vitest";
import { LocalFileStatus, readRangedBlob } from "./rangedBlob";

// A file of ten bytes served as the scheme serves a stream: 206 for a range, 416 past the end.
function streamedFile(size: number, status = 206) {
  const asked: string[] = [];
  const fetchPiece = (_url: string, init: RequestInit) => {
    const range = (init.headers as Record<string, string>).Range!;
    asked.push(range);
    const [start, end] = range.slice("bytes=".length).split("-").map(Number) as [number, number];
    if (start >= size) return Promise.resolve(new Response(null, { status: 416 }));
    const bytes = Uint8Array.from({ length: Math.min(end, size - 1) - start + 1 }, (_, n) => start + n);
    return Promise.resolve(new Response(bytes, { status, headers: { "Content-Type": "video/mp4" } }));
  };
  return { asked, fetchPiece };
}

describe("readRangedBlob", () => {
  it.each([
    ["ends on a short piece", 10, ["bytes=0-3", "bytes=4-7", "bytes=8-11"]],
    ["ends on 416 when the size is a whole number of pieces", 8, ["bytes=0-3", "bytes=4-7", "bytes=8-11"]],
    ["reads a file smaller than a piece in one request", 3, ["bytes=0-3"]],
  ])("%s", async (_what, size, ranges) => {
    const file = streamedFile(size);
    const blob = await readRangedBlob("qz-file://v", undefined, file.fetchPiece, 4);
    expect(file.asked).toEqual(ranges);
    expect(blob.type).toBe("video/mp4");
    expect([...new Uint8Array(await blob.arrayBuffer())]).toEqual(Array.from({ length: size }, (_, n) => n));
  });

  it("takes a whole answer (200) as the whole file", async () => {
    const file = streamedFile(10, 200);
    const blob = await readRangedBlob("qz-file://a", undefined, file.fetchPiece, 4);
    expect(file.asked).toEqual(["bytes=0-3"]);
    expect(blob.size).toBe(4);
  });

  it.each([
    ["a file not downloaded yet", [409], 409],
    ["an empty file", [416], 416],
    ["a failure midway", [206, 404], 404],
  ])("fails with the status of %s", async (_what, statuses, status) => {
    const answers = [...statuses];
    const fetchPiece = () =>
      Promise.resolve(new Response(answers[0] === 206 ? new Uint8Array(4) : null, { status: answers.shift()! }));
    await expect(readRangedBlob("qz-file://v", undefined, fetchPiece, 4)).rejects.toEqual(new LocalFileStatus(status));
  });
});

import { describe, expect, it } from "vitest";
import { pastedFiles, type ClipboardPictures, type PasteData } from "./pastedFiles";

const picture = new File(["png"], "shot.png", { type: "image/png" });
const data = (files: File[], types: string[]): PasteData => ({ files, types });
const item = (parts: Record<string, string>) => ({
  types: Object.keys(parts),
  getType: async (type: string) => new Blob([parts[type]!], { type }),
});

// A clipboard that counts its reads and offers the given items.
function clipboard(items: ReturnType<typeof item>[]) {
  const reads = { count: 0 };
  const board: ClipboardPictures = {
    read: async () => {
      reads.count += 1;
      return items;
    },
  };
  return { board, reads };
}

describe("the files a paste carries", () => {
  it("takes the event's files without reading the clipboard", async () => {
    const { board, reads } = clipboard([item({ "image/png": "other" })]);
    expect(await pastedFiles(data([picture], ["Files"]), board)).toEqual([picture]);
    expect(reads.count).toBe(0);
  });

  it.each([
    ["text", data([], ["text/plain"])],
    ["a list of links", data([], ["text/uri-list"])],
    ["no event data", null],
  ])("leaves a paste of %s to the default, the clipboard unread", (_, pasted) => {
    const { board, reads } = clipboard([item({ "image/png": "png" })]);
    expect(pastedFiles(pasted, board)).toBeNull();
    expect(reads.count).toBe(0);
  });

  it("leaves a paste without data to the default where the clipboard cannot be read", () => {
    expect(pastedFiles(data([], []), {})).toBeNull();
    expect(pastedFiles(data([], []), undefined)).toBeNull();
  });

  it("reads the clipboard's pictures, named image.png, for a paste that carries no data", async () => {
    const { board } = clipboard([
      item({ "text/plain": "a caption" }),
      item({ "text/html": "<img>", "image/png": "png bytes" }),
      item({ "image/jpeg": "jpeg bytes" }),
    ]);
    const files = (await pastedFiles(data([], []), board))!;
    expect(files.map((file) => [file.name, file.type])).toEqual([
      ["image.png", "image/png"],
      ["image.png", "image/jpeg"],
    ]);
    expect(await files[0]!.text()).toBe("png bytes");
  });

  it("pastes nothing when the clipboard refuses the read", async () => {
    const refusing: ClipboardPictures = { read: () => Promise.reject(new Error("NotAllowedError")) };
    expect(await pastedFiles(data([], []), refusing)).toEqual([]);
  });
});

import { afterEach, describe, expect, it, vi } from "vitest";
import { installShell } from "./fakeShell";
import { localFileUrl, pendingItemId, type LocalFileKind } from "./localFile";

afterEach(() => vi.unstubAllGlobals());

// The shell's own conversion, as its injected script does it.
const convertFileSrc = (path: string, protocol = "qz-file") => `${protocol}://localhost/${encodeURIComponent(path)}`;

describe("localFileUrl", () => {
  it.each<[LocalFileKind, string, string]>([
    ["s", "0b9e3c1a-staging", "qz-file://localhost/s%2F0b9e3c1a-staging"],
    ["p", pendingItemId("m1"), "qz-file://localhost/p%2Fm1"],
    ["p", pendingItemId("m1", 1), "qz-file://localhost/p%2Fm1.1"],
    ["J", "att-9", "qz-file://localhost/J%2Fatt-9"],
  ])("converts %s/%s through the shell", (kind, id, url) => {
    const convert = vi.fn(convertFileSrc);
    installShell({ convertFileSrc: convert });
    expect(localFileUrl(kind, id)).toBe(url);
    expect(convert).toHaveBeenCalledWith(`${kind}/${id}`, "qz-file");
  });

  it("gives the same form without the shell", () => {
    expect(localFileUrl("a", "att-1")).toBe("qz-file://localhost/a%2Fatt-1");
  });
});

describe("pendingItemId", () => {
  it.each([
    ["a single upload", undefined, "m1"],
    ["an album's first item", 0, "m1"],
    ["an album's second item", 1, "m1.1"],
    ["an album's tenth item", 9, "m1.9"],
  ])("names %s", (_name, index, id) => {
    expect(pendingItemId("m1", index)).toBe(id);
  });
});

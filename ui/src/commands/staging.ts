import type { StageKind } from "./types";

// The headers that go with the raw bytes of `files_stage_bytes`. The name travels as one
// URI component so any file name fits in a header.
export function stagingHeaders(name: string, kind: StageKind): Record<string, string> {
  return { "x-qz-name": encodeURIComponent(wellFormed(name)), "x-qz-kind": kind };
}

// encodeURIComponent throws on a lone surrogate (possible in a name from the clipboard);
// the encoder's round trip replaces it with U+FFFD instead.
function wellFormed(text: string): string {
  return new TextDecoder().decode(new TextEncoder().encode(text));
}

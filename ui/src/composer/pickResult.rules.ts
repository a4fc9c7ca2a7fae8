// What the person is told about the files a pick or a drop left out.

import type { TextKey, TextParams } from "../i18n";

export interface RefusedFile {
  name: string;
  size: number;
  code: string;
}

export interface PickResult<T> {
  items: T[];
  refused: RefusedFile[];
  skipped: number;
}

export interface Notice {
  key: TextKey;
  params?: TextParams;
}

// Reads an answer of `files_pick` or a "dropped" drag event; anything malformed adds nothing.
export function readPickResult<T>(value: unknown): PickResult<T> {
  const record = (typeof value === "object" && value !== null ? value : {}) as Record<string, unknown>;
  return {
    items: Array.isArray(record.items) ? (record.items as T[]) : [],
    refused: Array.isArray(record.refused) ? (record.refused as RefusedFile[]) : [],
    skipped: typeof record.skipped === "number" && record.skipped > 0 ? record.skipped : 0,
  };
}

// The extension as a blocked-type message names it: after the last dot, trailing dots and
// blanks ignored, in lower case.
export function blockedExtension(name: string): string {
  const trimmed = name.replace(/[.\s]+$/u, "");
  const dot = trimmed.lastIndexOf(".");
  return dot < 0 ? "" : trimmed.slice(dot + 1).toLowerCase();
}

export function pickNotices(
  result: Pick<PickResult<unknown>, "refused" | "skipped">,
  formatSize: (bytes: number) => string,
): Notice[] {
  const notices: Notice[] = [];
  const { refused } = result;
  if (refused.length > 1) notices.push({ key: "limits.several", params: { count: refused.length } });
  else if (refused.length === 1) {
    const file = refused[0]!;
    if (file.code === "file.too_large")
      notices.push({ key: "limits.tooLarge", params: { name: file.name, size: formatSize(file.size) } });
    else if (file.code === "file.type_blocked")
      notices.push({ key: "limits.blocked", params: { name: file.name, ext: blockedExtension(file.name) } });
    else notices.push({ key: "limits.empty", params: { name: file.name } });
  }
  if (result.skipped > 0) notices.push({ key: "composer.filesSkipped" });
  return notices;
}

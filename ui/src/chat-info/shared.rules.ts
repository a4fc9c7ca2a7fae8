// The shared section's pages: merged without repeats, and the rows of the links tab.

import type { Message } from "../stores/chatRecords";

export const sharedKinds = ["media", "files", "voice", "links"] as const;
export type SharedTab = (typeof sharedKinds)[number];

export interface SharedPage {
  items: Message[];
  hasMore: boolean;
}

export function readSharedPage(value: unknown): SharedPage {
  const record = (typeof value === "object" && value !== null ? value : {}) as Record<string, unknown>;
  const items = Array.isArray(record.items)
    ? (record.items as Message[]).filter((item) => typeof item?.id === "string")
    : [];
  return { items, hasMore: record.has_more === true };
}

export function mergeShared(loaded: readonly Message[], page: readonly Message[]): Message[] {
  const seen = new Set(loaded.map((item) => item.id));
  return [...loaded, ...page.filter((item) => !seen.has(item.id) && seen.add(item.id))];
}

export interface LinkRow {
  key: string;
  url: string;
  label: string;
  message: Message;
}

function hostOf(url: string): string {
  try {
    return new URL(url).host;
  } catch {
    return url;
  }
}

// One row per link of each message; the first link of a message is named by its preview.
export function linkRows(items: readonly Message[]): LinkRow[] {
  const rows: LinkRow[] = [];
  for (const message of items) {
    const links = Array.isArray(message.links) ? (message.links as unknown[]).filter((l) => typeof l === "string") : [];
    const preview = message.link_preview as { title?: unknown; site_name?: unknown } | null | undefined;
    links.forEach((url, index) => {
      const named = index === 0 ? (str(preview?.title) ?? str(preview?.site_name)) : null;
      rows.push({ key: `${message.id}:${index}`, url: url as string, label: named ?? hostOf(url as string), message });
    });
  }
  return rows;
}

const str = (value: unknown) => (typeof value === "string" && value.trim() !== "" ? value : null);

// Arrow keys move between the tabs, mirrored in right-to-left layout; Home and End go to the ends.
export function tabAfterKey(current: number, key: string, rtl: boolean, count = sharedKinds.length): number | null {
  const forward = rtl ? "ArrowLeft" : "ArrowRight";
  const back = rtl ? "ArrowRight" : "ArrowLeft";
  if (key === forward) return (current + 1) % count;
  if (key === back) return (current - 1 + count) % count;
  if (key === "Home") return 0;
  if (key === "End") return count - 1;
  return null;
}

// What a search answer holds, read defensively, and where a result leads.

import type { Message } from "../stores/chatRecords";
import type { HitRange } from "./excerpt";

export interface Highlight {
  body?: HitRange[];
  files?: Array<{ attachment_id: string; ranges: HitRange[] }>;
}

export interface SearchPage {
  items: Message[];
  highlights: Record<string, Highlight>;
  facets: { all: number; files: number } | null;
  estimatedTotal: number;
  nextOffset: number | null;
}

export function readSearchPage(answer: unknown): SearchPage {
  const record = (answer ?? {}) as Record<string, unknown>;
  const facets = record.facets as { all?: number; files?: number } | null | undefined;
  return {
    items: Array.isArray(record.items) ? (record.items as Message[]) : [],
    highlights: (record.highlights as Record<string, Highlight> | null) ?? {},
    facets: facets ? { all: facets.all ?? 0, files: facets.files ?? 0 } : null,
    estimatedTotal: typeof record.estimated_total === "number" ? record.estimated_total : 0,
    nextOffset: typeof record.next_offset === "number" ? record.next_offset : null,
  };
}

// A later page adds the results not yet listed and merges their highlights.
export function mergeSearchPages(held: SearchPage, next: SearchPage): SearchPage {
  const listed = new Set(held.items.map((item) => item.id));
  return {
    items: [...held.items, ...next.items.filter((item) => !listed.has(item.id))],
    highlights: { ...held.highlights, ...next.highlights },
    facets: held.facets,
    estimatedTotal: held.estimatedTotal,
    nextOffset: next.nextOffset,
  };
}

// A reply that lives only in its thread opens the thread; anything else is shown in its chat.
export function resultPlace(message: Message): { thread: string | null; seq: number } {
  const onlyInThread = message.thread_root_id !== null && message.also_in_chat !== true;
  return { thread: onlyInThread ? message.thread_root_id : null, seq: message.seq };
}

// About a file: on the files tab, a message of files alone, or a hit in a file name alone.
export function aboutFile(message: Message, highlight: Highlight | undefined, filesTab: boolean): boolean {
  if (filesTab) return true;
  const hasBody = typeof message.body === "string" && message.body !== "";
  const hasFiles = (message.attachments?.length ?? 0) > 0 || Boolean(message.attachment);
  if (!hasBody && hasFiles) return true;
  return (highlight?.body?.length ?? 0) === 0 && (highlight?.files?.length ?? 0) > 0;
}

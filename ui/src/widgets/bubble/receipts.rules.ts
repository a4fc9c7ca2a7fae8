// The read-receipts lists as pages arrive: a complete answer is everything, else each tab pages.

export interface Reader {
  user_id: string;
  read_at: string;
}

export interface ReceiptsAnswer {
  read: Reader[];
  not_read: string[];
  read_count: number | null;
  not_read_count: number | null;
  next_cursor: string | null;
}

export type ReceiptsTab = "read" | "not_read";

export interface ReceiptsState {
  read: Reader[];
  notRead: string[];
  readCount: number;
  notReadCount: number;
  complete: boolean;
  cursors: Record<ReceiptsTab, string | null>;
  // Whether a tab's first page has come.
  loaded: Record<ReceiptsTab, boolean>;
}

export const emptyReceipts: ReceiptsState = {
  read: [],
  notRead: [],
  readCount: 0,
  notReadCount: 0,
  complete: false,
  cursors: { read: null, not_read: null },
  loaded: { read: false, not_read: false },
};

export function applyReceiptsPage(state: ReceiptsState, tab: ReceiptsTab, answer: ReceiptsAnswer): ReceiptsState {
  if (answer.read_count === null) {
    return {
      read: answer.read,
      notRead: answer.not_read,
      readCount: answer.read.length,
      notReadCount: answer.not_read.length,
      complete: true,
      cursors: { read: null, not_read: null },
      loaded: { read: true, not_read: true },
    };
  }
  const next: ReceiptsState = {
    ...state,
    readCount: answer.read_count,
    notReadCount: answer.not_read_count ?? state.notReadCount,
    cursors: { ...state.cursors, [tab]: answer.next_cursor },
    loaded: { ...state.loaded, [tab]: true },
  };
  if (tab === "read") next.read = [...state.read, ...answer.read];
  else next.notRead = [...state.notRead, ...answer.not_read];
  return next;
}

// The page to ask next for a tab, or null when it has everything.
export function nextReceiptsRequest(
  state: ReceiptsState,
  tab: ReceiptsTab,
): { tab: ReceiptsTab; cursor: string | null } | null {
  if (state.complete) return null;
  if (!state.loaded[tab]) return { tab, cursor: null };
  const cursor = state.cursors[tab];
  return cursor ? { tab, cursor } : null;
}

export function readShare(state: ReceiptsState): number {
  const total = state.readCount + state.notReadCount;
  return total > 0 ? state.readCount / total : 0;
}

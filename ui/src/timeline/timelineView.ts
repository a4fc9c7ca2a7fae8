// What the timeline's hooks share about the view between renders: whether it sits at the end,
// what was asked of it and what it looked like after the last bookkeeping.

export interface TimelineView {
  atBottom: boolean;
  sentSeq: number;
  markedUnreadPending: boolean;
  pendingJump: number | null;
  pendingAnchor: { seq: number; offset: number } | null;
  loadLatest: boolean;
  firstDone: boolean;
  snapshot: { first: number; last: number; height: number; outbox: number };
}

export function newTimelineView(markedUnread: boolean): TimelineView {
  return {
    atBottom: true,
    sentSeq: 0,
    markedUnreadPending: markedUnread,
    pendingJump: null,
    pendingAnchor: null,
    loadLatest: false,
    firstDone: false,
    snapshot: { first: 0, last: 0, height: 0, outbox: 0 },
  };
}

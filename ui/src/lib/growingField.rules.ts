// What a growing text area needs measured, and where it scrolls to keep the caret's line in view.

// The text before the caret and the rest of the caret's word: laid out at the field's width, it
// wraps that word as the whole text does, so its height ends where the caret's line ends.
export function textToCaretLine(text: string, caret: number): string {
  return text.slice(0, caret) + /^\S*/u.exec(text.slice(caret))![0];
}

export interface Span {
  top: number;
  bottom: number;
}

// The scroll position that shows `line` in a view of `viewHeight` scrolled to `scrollTop`,
// moving as little as it can and not at all when the line already shows.
export function scrollShowing(scrollTop: number, viewHeight: number, line: Span): number {
  if (line.bottom > scrollTop + viewHeight) return line.bottom - viewHeight;
  if (line.top < scrollTop) return line.top;
  return scrollTop;
}

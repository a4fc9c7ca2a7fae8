// How far the message history has moved, under a line on what moves: a bar of done out of
// total and the count, once a total is known.

import { useText, type TextKey } from "../i18n";
import type { LinkProgress } from "./linkPoll";

// The numbers in the web view's own number format.
const count = (n: number) => () => n.toLocaleString();

export function LinkMoving({ what, progress }: { what: TextKey; progress: LinkProgress | null }) {
  const text = useText();
  const known = progress !== null && progress.total > 0;
  const label = known
    ? text("e2e.linkMovingCount", { done: count(progress.done), total: count(progress.total) })
    : undefined;
  return (
    <div className="e2e-link-moving" aria-live="polite">
      <p>{text(what)}</p>
      {known && (
        <>
          <progress max={progress.total} value={Math.min(progress.done, progress.total)} aria-label={label} />
          <p className="e2e-link-count">{label}</p>
        </>
      )}
    </div>
  );
}

import type { ReactNode } from "react";

// What an area shows while it has nothing (or nothing built yet) to show.
export function EmptyState({ title, body, children }: { title: string; body?: string; children?: ReactNode }) {
  return (
    <div className="empty-state">
      <p className="empty-state-title">{title}</p>
      {body && <p className="empty-state-body">{body}</p>}
      {children}
    </div>
  );
}

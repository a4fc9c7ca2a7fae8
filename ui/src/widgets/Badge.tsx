// A count: beside a row's name, on a button, or on an icon button's corner. A dim one belongs to
// a muted chat.

import type { ReactNode } from "react";
import "./badge.css";

export function Badge({ children, dim = false, label }: { children: ReactNode; dim?: boolean; label?: string }) {
  return (
    <span className="badge" data-dim={dim ? "" : undefined} aria-label={label}>
      {children}
    </span>
  );
}

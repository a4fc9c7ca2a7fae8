import type { ReactNode } from "react";
import { Icon, type IconName } from "./icons";
import "./emptyState.css";

// What an area shows while it has nothing (or nothing built yet) to show.
export function EmptyState({
  title,
  body,
  icon,
  children,
}: {
  title: string;
  body?: string;
  icon?: IconName;
  children?: ReactNode;
}) {
  return (
    <div className="empty-state">
      {icon && <Icon name={icon} className="empty-state-icon" />}
      <p className="empty-state-title">{title}</p>
      {body && <p className="empty-state-body">{body}</p>}
      {children}
    </div>
  );
}

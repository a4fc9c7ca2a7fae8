// A caution inside an encryption dialog, drawn like the warning notice; `tone` "info" draws a
// plain piece of information the same way.

import type { ReactNode } from "react";
import { Icon, type IconName } from "../widgets/icons";

export function Warning({
  children,
  tone = "warning",
  icon = tone === "info" ? "info" : "alert",
}: {
  children: ReactNode;
  tone?: "warning" | "info";
  icon?: IconName;
}) {
  return (
    <div className="error-notice e2e-warning" data-tone={tone}>
      <Icon name={icon} className="error-notice-icon" />
      <div className="error-notice-body">
        <p>{children}</p>
      </div>
    </div>
  );
}

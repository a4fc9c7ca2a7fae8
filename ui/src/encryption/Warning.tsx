// A caution inside an encryption dialog, drawn like the warning notice.

import type { ReactNode } from "react";
import { Icon } from "../widgets/icons";

export function Warning({ children }: { children: ReactNode }) {
  return (
    <div className="error-notice e2e-warning" data-tone="warning">
      <Icon name="alert" className="error-notice-icon" />
      <div className="error-notice-body">
        <p>{children}</p>
      </div>
    </div>
  );
}

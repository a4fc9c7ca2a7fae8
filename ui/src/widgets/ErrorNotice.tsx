// The standard error box of forms and dialogs. It never shows the code itself.

import { Icon, type IconName } from "./icons";
import { errorTextKey } from "../i18n/errorText";
import { noticeLook } from "./errorNotice.rules";
import { useText } from "../i18n/useText";
import "../i18n/notice.css";

export function ErrorNotice({ code, requestId, icon }: { code: string; requestId?: string | null; icon?: IconName }) {
  const text = useText();
  const look = noticeLook(code, icon);
  return (
    <div className="error-notice" role="alert" data-tone={look.tone}>
      <Icon name={look.icon} className="error-notice-icon" />
      <div className="error-notice-body">
        {look.title && <p className="error-notice-title">{text(look.title)}</p>}
        <p>{text(errorTextKey(code))}</p>
        {requestId && <p className="error-notice-reference">{text("error.reference", { id: requestId })}</p>}
      </div>
    </div>
  );
}

// The person's link and QR code, from the new-chat dialog.

import { useText } from "../i18n";
import { MyLink } from "../widgets/MyLink";
import { Dialog } from "../widgets/Dialog";
import { setLinkDialog } from "../stores/dialogStore";

export function LinkDialog() {
  const text = useText();
  const close = () => setLinkDialog(false);
  return (
    <Dialog labelledBy="my-link-title" onClose={close}>
      <MyLink headingLevel={2} scanHint={false} />
      <div className="dialog-actions">
        <button type="button" className="button" onClick={close}>
          {text("common.close")}
        </button>
      </div>
    </Dialog>
  );
}

// "Block {name}?": blocking closes the dialog with a notice; a failure shows inside.

import { chatApi } from "../commands";
import { t, useText } from "../i18n";
import { showToast } from "../stores/toastStore";
import { ConfirmDialog } from "../widgets/ConfirmDialog";
import { closeSafetyDialog, type BlockRequest } from "../stores/dialogStore";

export function BlockDialog({ request }: { request: BlockRequest }) {
  const text = useText();
  return (
    <ConfirmDialog
      title={text("block.confirmTitle", { name: request.name })}
      body={text("block.confirmBody")}
      action={text("block.confirm")}
      run={() => chatApi.block(request.userId)}
      onClose={(done) => {
        closeSafetyDialog();
        if (done) showToast("ok", t("block.done", { name: request.name }));
      }}
    />
  );
}

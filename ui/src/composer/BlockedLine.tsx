// In place of the composer of a direct chat whose other person the signed-in person blocked.

import { chatApi } from "../commands";
import { t, useText } from "../i18n";
import { runWithToast } from "../widgets/failureToast";
import type { User } from "../stores/chatRecords";
import "./composer.css";

export function BlockedLine({ person }: { person: User }) {
  const text = useText();
  const name = person.display_name;
  return (
    <div className="composer-blocked" role="status">
      <p>{text("block.composer", { name })}</p>
      <button
        type="button"
        className="button"
        onClick={() => void runWithToast(() => chatApi.unblock(person.id), t("block.undone", { name }))}
      >
        {text("block.composerUnblock")}
      </button>
    </div>
  );
}

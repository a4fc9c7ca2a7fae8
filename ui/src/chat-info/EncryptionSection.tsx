// The encryption part of a chat's information: an encrypted chat says so; a direct chat that
// will be encrypted with its first message says that instead.

import { useText } from "../i18n";
import { useStore } from "../lib/store";
import type { ConversationSummary } from "../stores/chatRecords";
import { e2eStatusStore } from "../stores/e2eStatusStore";
import { Icon } from "../widgets/icons";

export function EncryptionSection({ chat }: { chat: Pick<ConversationSummary, "kind" | "encrypted"> }) {
  const text = useText();
  const required = useStore(e2eStatusStore, (s) => s.required);
  if (chat.encrypted) {
    return (
      <section className="info-section info-e2e" aria-labelledby="info-e2e-title">
        <h3 id="info-e2e-title">{text("e2e.title")}</h3>
        <p className="info-e2e-label">
          <Icon name="lock" className="info-e2e-icon" />
          <span>{text("e2e.lockLabel")}</span>
        </p>
        <p className="info-e2e-note">{text("e2e.infoBody")}</p>
      </section>
    );
  }
  if (chat.kind === "dm" && required) {
    return (
      <section className="info-section info-e2e">
        <p className="info-e2e-note">{text("e2e.autoNote")}</p>
      </section>
    );
  }
  return null;
}

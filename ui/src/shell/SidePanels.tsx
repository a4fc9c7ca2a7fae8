// The far side of an open chat: the information panel or the thread panel.

import { useText } from "../i18n";
import { Icon } from "../widgets/icons";
import { UnavailableState } from "../widgets/UnavailableState";
import { chatStore } from "../stores/chatStore";
import { useStore } from "../lib/store";
import { closeThread } from "../stores/threadStore";
import { closeInfo } from "../stores/shellStore";

const groupLike = new Set(["group", "channel", "other"]);

// The panels' contents come with their own views; until then the frame says they are not here yet.
function Panel({ title, closeLabel, onClose }: { title: string; closeLabel: string; onClose: () => void }) {
  return (
    <aside className="side-panel" aria-label={title}>
      <header className="side-panel-head">
        <h2>{title}</h2>
        <button type="button" className="icon-button" aria-label={closeLabel} title={closeLabel} onClick={onClose}>
          <Icon name="close" />
        </button>
      </header>
      <UnavailableState />
    </aside>
  );
}

export function InfoPanel({ id }: { id: string }) {
  const text = useText();
  const kind = useStore(chatStore, (s) => s.conversations.get(id)?.kind);
  return (
    <div className="info-slot">
      <Panel
        title={text(kind && groupLike.has(kind) ? "info.titleGroup" : "info.titleDm")}
        closeLabel={text("info.close")}
        onClose={closeInfo}
      />
    </div>
  );
}

export function ThreadPanel() {
  const text = useText();
  return (
    <div className="thread-slot">
      <div className="thread-scrim" aria-hidden="true" onClick={() => void closeThread()} />
      <Panel title={text("thread.title")} closeLabel={text("thread.close")} onClose={() => void closeThread()} />
    </div>
  );
}

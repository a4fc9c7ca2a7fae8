// The far side of an open chat: the thread panel (the information panel has its own view).

import { useText } from "../i18n";
import { Icon } from "../widgets/icons";
import { UnavailableState } from "../widgets/UnavailableState";
import { closeThread } from "../stores/threadStore";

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

export function ThreadPanel() {
  const text = useText();
  return (
    <div className="thread-slot">
      <div className="thread-scrim" aria-hidden="true" onClick={() => void closeThread()} />
      <Panel title={text("thread.title")} closeLabel={text("thread.close")} onClose={() => void closeThread()} />
    </div>
  );
}

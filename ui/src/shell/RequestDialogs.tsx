// The dialogs other views ask the window for. The palette's contents come with its view; until
// then the window opens it with its title, the unavailable state and the way to close it.

import { useText, type TextKey } from "../i18n";
import { Icon } from "../widgets/icons";
import { useStore } from "../lib/store";
import { Dialog } from "../widgets/Dialog";
import { UnavailableState } from "../widgets/UnavailableState";
import { setPalette, shellStore } from "../stores/shellStore";

function FrameDialog({ id, title, onClose }: { id: string; title: TextKey; onClose: () => void }) {
  const text = useText();
  return (
    <Dialog labelledBy={id} onClose={onClose}>
      <header className="dialog-head">
        <h2 id={id}>{text(title)}</h2>
        <button
          type="button"
          className="icon-button"
          aria-label={text("common.close")}
          title={text("common.close")}
          onClick={onClose}
        >
          <Icon name="close" />
        </button>
      </header>
      <UnavailableState />
    </Dialog>
  );
}

export function RequestDialogs() {
  const palette = useStore(shellStore, (s) => s.palette);
  return <>{palette && <FrameDialog id="palette-title" title="palette.title" onClose={() => setPalette(false)} />}</>;
}

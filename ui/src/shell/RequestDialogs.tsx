// The dialogs other views ask the window for. Their contents come with those views; until then
// the window opens them with their title, the unavailable state and the way to close them.

import { useText, type TextKey } from "../i18n";
import { Icon } from "../widgets/icons";
import { useStore } from "../lib/store";
import { Dialog } from "../widgets/Dialog";
import { UnavailableState } from "../widgets/UnavailableState";
import { closeNewChat, setPalette, shellStore } from "../stores/shellStore";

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
  const newChat = useStore(shellStore, (s) => s.newChat);
  const palette = useStore(shellStore, (s) => s.palette);
  return (
    <>
      {newChat && (
        <FrameDialog
          key={newChat.n}
          id="new-chat-title"
          title={newChat.kind === "group" ? "newChat.groupTitle" : "newChat.title"}
          onClose={closeNewChat}
        />
      )}
      {palette && <FrameDialog id="palette-title" title="palette.title" onClose={() => setPalette(false)} />}
    </>
  );
}

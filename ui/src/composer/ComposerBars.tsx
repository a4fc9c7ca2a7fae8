// The bars over the text area: the edit running, the message being answered, and the link
// preview that will go with the message.

import { formatDuration, useText } from "../i18n";
import { messagePreview } from "../widgets/bubble/bubble.rules";
import { useShownText } from "../widgets/bubble/useShownText";
import { cancelReplyAndEdit, type ChatComposer } from "../stores/composerStore";
import type { LinkPreviewState } from "./useLinkPreview";

export function ComposerBars({
  chatId,
  state,
  nameOf,
  preview,
}: {
  chatId: string;
  state: ChatComposer;
  nameOf: (userId: string) => string;
  preview: LinkPreviewState;
}) {
  const text = useText();
  const shown = useShownText();
  const local = preview.local;
  return (
    <>
      {state.editing && (
        <div className="composer-bar">
          <span>{text("composer.editing")}</span>
          <button type="button" onClick={() => cancelReplyAndEdit(chatId)}>
            {text("composer.cancelEdit")}
          </button>
        </div>
      )}
      {state.replyTo && (
        <div className="composer-bar">
          <span className="composer-bar-title">
            {text("composer.replyingTo", { name: nameOf(state.replyTo.sender_id) })}
          </span>
          <span className="composer-bar-quote">
            {state.replyQuote ?? shown(messagePreview(state.replyTo, (ms) => formatDuration(ms / 1000)))}
          </span>
          <button type="button" onClick={() => cancelReplyAndEdit(chatId)}>
            {text("composer.cancelReply")}
          </button>
        </div>
      )}
      {preview.serverBar && (
        <div className="composer-bar composer-link">
          <span className="composer-bar-title">{text("link.previewOn")}</span>
          <span className="composer-bar-quote">{preview.link}</span>
          <button type="button" onClick={() => preview.remove(preview.link)}>
            {text("link.removePreview")}
          </button>
        </div>
      )}
      {local && (
        <div className="composer-bar composer-link">
          {local.status === "loading" ? (
            <span className="composer-bar-quote">{text("link.loading")}</span>
          ) : (
            <>
              <span className="composer-bar-title">
                {local.record.title || local.record.site_name || text("link.previewOn")}
              </span>
              <span className="composer-bar-quote">
                {local.record.description || local.record.site_name || local.link}
              </span>
            </>
          )}
          <button type="button" onClick={() => preview.remove(local.link)}>
            {text("link.removePreview")}
          </button>
        </div>
      )}
    </>
  );
}

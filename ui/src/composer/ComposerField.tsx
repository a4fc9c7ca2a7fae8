// The composer's text area: typing (a closing colon completing a short code), pasted files,
// and its keys.

import { forwardRef } from "react";
import { useText } from "../i18n";
import type { TextEdit } from "../lib/textEdit";
import type { ChatComposer } from "../stores/composerStore";
import { closedShortcode, withTone } from "../widgets/emoji/emoji.rules";
import { readEmojiTone } from "../widgets/emoji/EmojiPicker";
import { stagePasted } from "./attachFiles";
import { pastedFiles } from "./pastedFiles";
import { fieldKeyDown, type FieldKeys } from "./useComposerKeys";
import type { Offers } from "./useOffers";

export interface ComposerFieldProps extends Omit<FieldKeys, "offerCount" | "state"> {
  state: ChatComposer;
  offers: Offers;
  tooLong: boolean;
  setDraft: (draft: string, caret: number) => void;
  setCaret: (caret: number) => void;
  // Typing closes a dismissed list and starts the offers from the top.
  onTyped: () => void;
}

export const ComposerField = forwardRef<HTMLTextAreaElement, ComposerFieldProps>(function ComposerField(props, area) {
  const text = useText();
  const { state, offers, editText } = props;
  const edit = (field: HTMLTextAreaElement, start: number, end: number, insert: string) =>
    editText(field, (): TextEdit => ({ start, end, insert }));
  return (
    <textarea
      ref={area}
      className="composer-text"
      dir="auto"
      rows={1}
      aria-label={text("composer.label")}
      placeholder={text("composer.placeholder")}
      aria-invalid={props.tooLong}
      value={state.draft}
      onChange={(event) => {
        props.onTyped();
        const typed = event.target.value;
        const at = event.target.selectionStart;
        const closed =
          offers.emoji && typed.length > state.draft.length ? closedShortcode(offers.emoji, typed.slice(0, at)) : null;
        if (!closed) return props.setDraft(typed, at);
        edit(event.target, closed.start, at, withTone(closed.entry, readEmojiTone()));
      }}
      onPaste={(event) => {
        const files = state.editing ? null : pastedFiles(event.clipboardData, navigator.clipboard);
        if (!files) return;
        event.preventDefault();
        void files.then((pasted) => stagePasted(props.chatId, pasted));
      }}
      onSelect={(event) => props.setCaret(event.currentTarget.selectionStart)}
      onKeyDown={fieldKeyDown({ ...props, offerCount: offers.offers.length })}
    />
  );
});

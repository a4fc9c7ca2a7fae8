import { useRef, useState } from "react";
import { useText } from "../i18n";
import { editField, type TextEdit } from "../lib/textEdit";
import { useGrowingField } from "../lib/useGrowingField";
import { useSlowMode } from "../lib/useSlowMode";
import type { ConversationSummary, Message } from "../stores/chatRecords";
import { changeComposer, useComposer } from "../stores/composerStore";
import { chatApi } from "../commands";
import { rememberEmoji } from "../widgets/emoji/EmojiPicker";
import { IconButton } from "../widgets/IconButton";
import { pickFiles } from "./attachFiles";
import { ComposerBars } from "./ComposerBars";
import { ComposerField } from "./ComposerField";
import { lengthState, maxMessageLength, type Person } from "./composer.rules";
import { useDraftSync } from "../stores/draftSync";
import { EmojiStickerPicker } from "./EmojiStickerPicker";
import { FileTray } from "./FileTray";
import { OfferList } from "./OfferList";
import { ScheduledButton } from "./ScheduledButton";
import { SendControls } from "./SendControls";
import { useStaged } from "../stores/stagedFiles";
import { useChatDraft } from "./useChatDraft";
import { useComposerFocus } from "./useComposerFocus";
import { useWindowComposerKeys } from "./useComposerKeys";
import { useLinkPreview } from "./useLinkPreview";
import { useOffers } from "./useOffers";
import { useSend } from "./useSend";
import { VoiceRecorder, useVoiceRecording } from "./VoiceRecorder";
import { useStore } from "../lib/store";
import { e2eStatusStore } from "../stores/e2eStatusStore";
import { lazyPart } from "../widgets/lazyPart";
import "./composer.css";

const PollDialog = lazyPart(() => import("./PollDialog").then((m) => m.PollDialog));

export interface ComposerProps {
  chat: Pick<ConversationSummary, "id" | "kind" | "encrypted" | "moderation" | "draft" | "other_user"> &
    Partial<Pick<ConversationSummary, "scheduled_count">>;
  meId: string;
  canModerate?: boolean;
  // Drafts stay in the page for chats whose messages the server can't read.
  draftsLocal?: boolean;
  members?: readonly Person[];
  nameOf: (userId: string) => string;
  // The person's newest own text message, for Up in an empty composer.
  lastOwnMessage?: () => Message | null;
  onFocusTimeline?: () => void;
  offline?: boolean;
  // Seconds of the edit window, for the text shown when it has passed.
  editWindowSeconds?: number;
}

// The writing area under a chat: text, reply and edit bars, offers, link preview and send.
export function Composer(props: ComposerProps) {
  const { chat, meId } = props;
  const text = useText();
  const state = useComposer(chat.id);
  const area = useRef<HTMLTextAreaElement>(null);
  const [caret, setCaret] = useState(0);
  const [dismissedAt, setDismissedAt] = useState<number | null>(null);
  const [highlight, setHighlight] = useState(0);
  const [pollOpen, setPollOpen] = useState(false);
  const saved = chat.kind === "saved";
  // Polls travel only encrypted; a direct chat is encrypted with its first message when required.
  const required = useStore(e2eStatusStore, (s) => s.required);
  const pollsAllowed = !saved && (chat.encrypted === true || (chat.kind === "dm" && required));
  const local = Boolean(props.draftsLocal) || chat.encrypted === true;
  const editing = state.editing !== null;
  const staged = useStaged(chat.id);
  const recording = useVoiceRecording(chat, state.replyTo?.id ?? null, state.replyQuote);
  useDraftSync(chat.id);
  useChatDraft(chat.id, chat.draft ?? null, local, state);
  useGrowingField(area, state.draft);
  useWindowComposerKeys(chat.id, editing, recording);

  useComposerFocus(area, state.focusTick);

  const canModerate = props.canModerate ?? chat.moderation?.can_moderate === true;
  const { wait, noteSend } = useSlowMode(chat.id, chat.moderation, canModerate);
  const offers = useOffers(chat, state.draft, caret, dismissedAt === caret, meId, props.members);
  const preview = useLinkPreview(state.draft, editing, local);
  const { send, editInFlight } = useSend({
    chatId: chat.id,
    saved,
    local,
    state,
    stagedCount: staged.length,
    held: recording.active || wait !== null,
    noteSend,
    preview,
    editWindowSeconds: props.editWindowSeconds ?? 0,
    onCleared: () => setCaret(0),
  });

  const setDraft = (draft: string, nextCaret: number) => {
    changeComposer(chat.id, { draft });
    setCaret(nextCaret);
    if (draft.trim() !== "" && !editing && !saved) void chatApi.typing(chat.id).catch(() => undefined);
  };
  // Edits made by the page go into the field first, at its live caret, and the store follows.
  const editText = (field: HTMLTextAreaElement, edit: (text: string, caret: number) => TextEdit) =>
    setDraft(editField(field, edit(field.value, field.selectionStart)), field.selectionEnd);
  const pick = (index: number) => {
    const offer = offers.offers[index];
    if (!offer || !area.current) return;
    if (offer.emoji) rememberEmoji(offer.emoji);
    editText(area.current, offer.edit);
  };

  const length = lengthState(state.draft);
  const nothingToSend = state.draft.trim() === "" && (staged.length === 0 || editing);
  return (
    <div className={state.draft.includes("\n") ? "composer composer-tall" : "composer"}>
      {props.offline && <p className="composer-note">{text("conn.keepTyping")}</p>}
      <ComposerBars chatId={chat.id} state={state} nameOf={props.nameOf} preview={preview} />
      <OfferList offers={offers} highlight={highlight} onPick={pick} />
      {!editing && <FileTray chatId={chat.id} />}
      {recording.active && <VoiceRecorder recording={recording} />}
      <div className="composer-row">
        {(chat.scheduled_count ?? 0) > 0 && !editing && (
          <ScheduledButton chatId={chat.id} saved={saved} count={chat.scheduled_count ?? 0} />
        )}
        {!editing && (
          <IconButton
            className="composer-attach"
            label={text("composer.attach")}
            disabled={recording.active}
            onClick={() => void pickFiles(chat.id)}
          >
            📎
          </IconButton>
        )}
        {!editing && pollsAllowed && (
          <IconButton className="composer-poll" label={text("composer.poll")} onClick={() => setPollOpen(true)}>
            📊
          </IconButton>
        )}
        <EmojiStickerPicker
          chatId={chat.id}
          meId={meId}
          editing={editing}
          wait={wait}
          noteSend={noteSend}
          onClosed={() => area.current?.focus()}
          onPick={(char) => {
            const field = area.current;
            if (field) editText(field, () => ({ start: field.selectionStart, end: field.selectionEnd, insert: char }));
          }}
        />
        <ComposerField
          ref={area}
          chatId={chat.id}
          meId={meId}
          state={state}
          offers={offers}
          tooLong={length.kind === "tooLong"}
          setDraft={setDraft}
          setCaret={setCaret}
          onTyped={() => {
            setDismissedAt(null);
            setHighlight(0);
          }}
          highlight={highlight}
          setHighlight={setHighlight}
          dismiss={() => setDismissedAt(caret)}
          pick={pick}
          send={() => void send()}
          editText={editText}
          onFocusTimeline={props.onFocusTimeline}
          lastOwnMessage={props.lastOwnMessage}
        />
        {!editing && !recording.active && nothingToSend && (
          <IconButton className="composer-voice" label={text("composer.voice")} onClick={() => void recording.start()}>
            🎤
          </IconButton>
        )}
        <SendControls
          saved={saved}
          maySchedule={!chat.encrypted}
          editing={editing}
          disabled={editInFlight || nothingToSend}
          wait={wait}
          onSend={(silent, sendAt) => void send(silent, sendAt ?? null)}
        />
      </div>
      {pollOpen && (
        <PollDialog
          chatId={chat.id}
          onClose={() => {
            setPollOpen(false);
            area.current?.focus();
          }}
        />
      )}
      {length.kind !== "quiet" && (
        <p
          className={length.kind === "tooLong" ? "composer-counter composer-counter-over" : "composer-counter"}
          role="status"
        >
          {length.kind === "tooLong"
            ? text("composer.tooLong", { max: maxMessageLength })
            : text("composer.counter", { n: length.n, max: maxMessageLength })}
        </p>
      )}
    </div>
  );
}

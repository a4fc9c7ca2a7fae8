import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { chatApi, sendOptions } from "../commands";
import { showFailure } from "../stores/toastStore";
import { editWindowParam, formatDateTime, useLanguage, useText } from "../i18n";
import { ScheduleDialog } from "../scheduled/ScheduleDialog";
import { ScheduledList } from "../scheduled/ScheduledList";
import { readText } from "../lib/pageStorage";
import type { ConversationSummary, Message } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { useSlowMode } from "../lib/useSlowMode";
import { StickerTab } from "./StickerTab";
import { showToast } from "../stores/toastStore";
import { messagePreview } from "../bubble/bubble.rules";
import { useShownText } from "../bubble/useShownText";
import { matchesShortcut } from "../lib/keys";
import {
  composerKey,
  firstLink,
  mentionEdit,
  lastEditable,
  lengthState,
  maxMessageLength,
  emojiQuery,
  mentionQuery,
  offersEveryone,
  rankMentions,
  shouldSaveDraft,
  mentionLimit,
  type Person,
} from "./composer.rules";
import { draftValue, sameDraft } from "../stores/draftValue";
import {
  cancelReplyAndEdit,
  changeComposer,
  composerOf,
  lastSavedDraft,
  rememberSavedDraft,
  startEdit,
  useComposer,
} from "../stores/composerStore";
import { closedShortcode, emojiEdit, matchEmoji, withTone, type EmojiEntry } from "../widgets/emoji/emoji.rules";
import { loadEmoji } from "../widgets/emoji/loadEmoji";
import {
  EmojiPicker,
  readEmojiTone as readTone,
  readRecentEmoji as readRecent,
  rememberEmoji,
} from "../widgets/emoji/EmojiPicker";
import { PreviewCache, previewWaitMs, previewWithin } from "./linkPreviews";
import { useDraftSync } from "./draftSync";
import { editField, type TextEdit } from "../lib/textEdit";
import { useGrowingField } from "../lib/useGrowingField";
import { FileTray } from "./FileTray";
import { pickFiles, stagePasted } from "./attachFiles";
import { pastedFiles } from "./pastedFiles";
import { sendStagedFiles } from "./sendStagedFiles";
import { takeStaged, useStaged } from "./stagedFiles";
import { VoiceRecorder, useVoiceRecording } from "./VoiceRecorder";
import "./composer.css";

interface Offer {
  key: string;
  label: string;
  edit: (text: string, caret: number) => TextEdit;
  emoji?: string;
}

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

const draftSaveMs = 2000;
const mentionSearchMs = 120;
const previewSettleMs = 500;
const previews = new PreviewCache((link) => chatApi.linkPreview(link));
const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

interface PreviewRecord {
  title?: string | null;
  site_name?: string | null;
  description?: string | null;
}

type PreviewState =
  { link: string; status: "loading" } | { link: string; status: "ready"; record: PreviewRecord } | null;
// The writing area under a chat: text, reply and edit bars, mentions, link preview and send.
export function Composer(props: ComposerProps) {
  const { chat, meId } = props;
  const text = useText();
  const shown = useShownText();
  const state = useComposer(chat.id);
  const area = useRef<HTMLTextAreaElement>(null);
  const [caret, setCaret] = useState(0);
  const [dismissedAt, setDismissedAt] = useState<number | null>(null);
  const [highlight, setHighlight] = useState(0);
  const [removedLink, setRemovedLink] = useState<string | null>(null);
  const [editInFlight, setEditInFlight] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  const [scheduling, setScheduling] = useState(false);
  const [scheduledOpen, setScheduledOpen] = useState(false);
  const [emoji, setEmoji] = useState<EmojiEntry[] | null>(null);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [pickerTab, setPickerTab] = useState<"emoji" | "stickers">("emoji");
  const saved = chat.kind === "saved";
  const lang = useLanguage();
  // Scheduled messages are kept by the server, which cannot read an encrypted chat's.
  const maySchedule = !chat.encrypted;
  const sendMenuHasItems = !saved || maySchedule;
  const local = Boolean(props.draftsLocal) || chat.encrypted;
  const staged = useStaged(chat.id);
  const recording = useVoiceRecording(chat, state.replyTo?.id ?? null, state.replyQuote);
  useDraftSync(chat.id);
  useGrowingField(area, state.draft);

  // Adopt the server's draft when this page left the chat's draft untouched since its last save.
  useEffect(() => {
    const server = chat.draft;
    if (local) {
      if (server && server.text !== "")
        void chatApi.saveDraft(chat.id, { text: "", reply_to_id: null, reply_quote: null }).catch(() => undefined);
      return;
    }
    if (!server) return;
    const current = composerOf(chat.id);
    const mine = draftValue(current.draft, current.replyTo?.id ?? null, current.replyQuote);
    const theirs = draftValue(server.text, server.reply_to_id, server.reply_quote);
    const untouched = sameDraft(mine, lastSavedDraft(chat.id)) && !sameDraft(theirs, lastSavedDraft(chat.id));
    if (untouched || (current.draft === "" && server.text !== "")) {
      changeComposer(chat.id, { draft: server.text });
      rememberSavedDraft(chat.id, theirs);
    }
    // Only on mounting: later changes come as events.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [chat.id]);

  // Save the draft 2 s after the last change, and at once when leaving the chat.
  const value = draftValue(state.draft, state.replyTo?.id ?? null, state.replyQuote);
  const latest = useRef({ value, editing: state.editing !== null });
  latest.current = { value, editing: state.editing !== null };
  useEffect(() => {
    if (local) return;
    const save = () => {
      const { value: now, editing } = latest.current;
      if (!shouldSaveDraft(now, lastSavedDraft(chat.id), editing)) return;
      rememberSavedDraft(chat.id, now);
      void chatApi
        .saveDraft(chat.id, { text: now.text, reply_to_id: now.replyId, reply_quote: now.quote })
        .catch(() => undefined);
    };
    const timer = setTimeout(save, draftSaveMs);
    return () => clearTimeout(timer);
  }, [chat.id, local, value.text, value.replyId, value.quote]);
  useEffect(
    () => () => {
      if (local) return;
      const { value: now, editing } = latest.current;
      if (!shouldSaveDraft(now, lastSavedDraft(chat.id), editing)) return;
      rememberSavedDraft(chat.id, now);
      void chatApi
        .saveDraft(chat.id, { text: now.text, reply_to_id: now.replyId, reply_quote: now.quote })
        .catch(() => undefined);
    },
    [chat.id, local],
  );

  // The chat was just opened (the composer is keyed by it): typing goes on after its draft.
  useEffect(() => {
    const field = area.current;
    if (!field) return;
    field.focus({ preventScroll: true });
    field.setSelectionRange(field.value.length, field.value.length);
  }, []);
  // A reply, an edit, a staging or another view asked for the caret.
  useEffect(() => {
    if (state.focusTick > 0) area.current?.focus();
  }, [state.focusTick]);

  const moderation = chat.moderation as {
    slow_mode_seconds?: number;
    next_send_at?: string | null;
    can_moderate?: boolean;
  } | null;
  const canModerate = props.canModerate ?? moderation?.can_moderate === true;
  const { wait, noteSend } = useSlowMode(chat.id, moderation, canModerate);
  const closePicker = () => {
    setPickerOpen(false);
    area.current?.focus();
  };

  const length = lengthState(state.draft);
  const dismissed = dismissedAt === caret;
  const colon = dismissed ? null : emojiQuery(state.draft, caret);
  const query = saved || dismissed || colon ? null : mentionQuery(state.draft, caret);
  const colonOpen = colon !== null;
  useEffect(() => {
    if (colonOpen && !emoji) loadEmoji().then(setEmoji, () => undefined);
  }, [colonOpen, emoji]);
  const groupLike = chat.kind === "group" || chat.kind === "channel";
  const [searched, setSearched] = useState<{ query: string; people: Person[] | null } | null>(null);
  const searchQuery = query && !groupLike && query.query !== "" ? query.query : null;
  useEffect(() => {
    if (searchQuery === null) return;
    let live = true;
    const timer = setTimeout(() => {
      setSearched({ query: searchQuery, people: null });
      chatApi.searchUsers(searchQuery).then(
        (found) =>
          live &&
          setSearched({
            query: searchQuery,
            people: found.filter((item): item is Person => typeof (item as Person)?.username === "string"),
          }),
        () => live && setSearched({ query: searchQuery, people: [] }),
      );
    }, mentionSearchMs);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [searchQuery]);
  const searching = searchQuery !== null && (searched?.query !== searchQuery || searched.people === null);
  const candidates: Person[] = groupLike
    ? [...(props.members ?? [])]
    : [
        ...(chat.other_user ? [chat.other_user] : []),
        ...(searched && searched.query === searchQuery ? (searched.people ?? []) : []),
      ];
  const people: Person[] = query ? rankMentions(candidates, query.query, meId).slice(0, mentionLimit) : [];
  const everyone = query !== null && (chat.kind === "group" || chat.kind === "channel") && offersEveryone(query.query);
  const offers: Offer[] = [];
  if (query) {
    for (const person of people) {
      offers.push({
        key: person.id,
        label: `${person.display_name} @${person.username}`,
        edit: (draft, at) => mentionEdit(draft, query.start, at, `@${person.username}`),
      });
    }
    if (everyone)
      offers.push({
        key: "all",
        label: text("mention.all"),
        edit: (draft, at) => mentionEdit(draft, query.start, at, "@all"),
      });
    offers.splice(mentionLimit);
  } else if (colon && emoji) {
    const tone = readTone();
    for (const entry of matchEmoji(emoji, colon.query, readRecent())) {
      const char = withTone(entry, tone);
      offers.push({
        key: entry.char,
        label: `${char} :${entry.shortcodes[0] ?? colon.query}:`,
        edit: (draft, at) => emojiEdit(draft, colon.start, at, char),
        emoji: char,
      });
    }
  }
  const listOpen = offers.length > 0;
  const link = state.editing ? null : firstLink(state.draft);
  const previewsOn = readText("qz.sendLinkPreviews") !== "off";
  const wantPreview = link !== null && previewsOn && link !== removedLink;
  const showLinkBar = wantPreview && !local;
  const [preview, setPreview] = useState<PreviewState>(null);
  useEffect(() => {
    setPreview(null);
    if (!local || !wantPreview || link === null) return;
    let live = true;
    const timer = setTimeout(() => {
      setPreview({ link, status: "loading" });
      void previews.get(link).then((record) => {
        if (!live) return;
        setPreview(
          record && typeof record === "object" ? { link, status: "ready", record: record as PreviewRecord } : null,
        );
      });
    }, previewSettleMs);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [local, wantPreview, link]);
  const localPreview = preview && preview.link === link && wantPreview ? preview : null;

  const setDraft = (draft: string, nextCaret: number) => {
    changeComposer(chat.id, { draft });
    setCaret(nextCaret);
    if (draft.trim() !== "" && !state.editing && !saved) void chatApi.typing(chat.id).catch(() => undefined);
  };

  // Edits made by the page go into the field first, at its live caret, and the store follows.
  const editText = (field: HTMLTextAreaElement, edit: (text: string, caret: number) => TextEdit) => {
    setDraft(editField(field, edit(field.value, field.selectionStart)), field.selectionEnd);
  };

  const pick = (index: number) => {
    const offer = offers[index];
    if (!offer || !area.current) return;
    if (offer.emoji) rememberEmoji(offer.emoji);
    editText(area.current, offer.edit);
  };

  const send = async (silent = false, sendAt: Date | null = null) => {
    const body = state.draft.trim();
    if (state.editing) {
      if (editInFlight || body === "" || length.kind === "tooLong") return;
      const editing = state.editing;
      if (body === (typeof editing.body === "string" ? editing.body.trim() : "")) return cancelReplyAndEdit(chat.id);
      const until = typeof editing.editable_until === "string" ? Date.parse(editing.editable_until) : NaN;
      if (!(until > Date.now())) {
        showToast(
          "error",
          text("error.message.edit_window_expired", { editWindow: editWindowParam(props.editWindowSeconds ?? 0) }),
        );
        return;
      }
      setEditInFlight(true);
      try {
        await chatApi.edit(editing.id, body);
        cancelReplyAndEdit(chat.id);
      } catch (caught) {
        showFailure(caught);
      } finally {
        setEditInFlight(false);
      }
      return;
    }
    if (recording.active || wait !== null || length.kind === "tooLong") return;
    if (staged.length > 0) return sendFiles(body, silent, sendAt);
    if (body === "") return;
    const replyTo = state.replyTo;
    const quote = state.replyQuote;
    const clientMsgId = crypto.randomUUID();
    noteSend();
    if (!local) rememberSavedDraft(chat.id, draftValue("", null, null));
    changeComposer(chat.id, { draft: "", replyTo: null, replyQuote: null });
    setRemovedLink(null);
    setCaret(0);
    const noPreview = !previewsOn || (link !== null && link === removedLink);
    const options = sendOptions(replyTo?.id ?? null, quote, silent, noPreview, sendAt?.toISOString() ?? null);
    try {
      if (local && wantPreview && link !== null) {
        const made = await previewWithin(previews.get(link), previewWaitMs, sleep);
        if (made) options.link_preview = made;
      }
      await chatApi.send(chat.id, clientMsgId, body, options);
      if (silent) showToast("ok", text("chat.silentSent"));
      if (sendAt)
        showToast(
          "ok",
          text(saved ? "schedule.remindSet" : "schedule.scheduledFor", { when: formatDateTime(lang, sendAt) }),
        );
    } catch (caught) {
      changeComposer(chat.id, { draft: state.draft, replyTo, replyQuote: quote });
      showFailure(caught);
    }
  };

  const sendFiles = async (caption: string, silent: boolean, sendAt: Date | null) => {
    const replyTo = state.replyTo;
    const files = takeStaged(chat.id);
    if (!local) rememberSavedDraft(chat.id, draftValue("", null, null));
    changeComposer(chat.id, { draft: "", replyTo: null, replyQuote: null });
    setCaret(0);
    const sent = await sendStagedFiles(
      {
        chatId: chat.id,
        files,
        caption,
        replyToId: replyTo?.id ?? null,
        quote: state.replyQuote,
        silent,
        sendAt: sendAt?.toISOString() ?? null,
      },
      showFailure,
    );
    if (sent && sendAt)
      showToast(
        "ok",
        text(saved ? "schedule.remindSet" : "schedule.scheduledFor", { when: formatDateTime(lang, sendAt) }),
      );
  };

  // Ctrl+U attaches files and Ctrl+Shift+M starts or sends a voice note, from anywhere in the
  // window, while no dialog is open and no edit runs.
  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (state.editing || document.querySelector("dialog[open]")) return;
      // By the physical key too, so that they work on the Arabic layout.
      if (matchesShortcut(event, "mod+u") && !recording.active) {
        event.preventDefault();
        void pickFiles(chat.id);
      } else if (matchesShortcut(event, "mod+shift+m")) {
        event.preventDefault();
        if (recording.active) recording.send();
        else void recording.start();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [chat.id, state.editing, recording]);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    const target = event.currentTarget;
    const action = composerKey(
      {
        key: event.key,
        shift: event.shiftKey,
        ctrl: event.ctrlKey || event.metaKey,
        alt: event.altKey,
        composing: event.nativeEvent.isComposing,
      },
      {
        listOpen,
        textBeforeCaret: target.value.slice(0, target.selectionStart),
        text: target.value,
        editing: state.editing !== null,
        replying: state.replyTo !== null,
      },
    );
    if (action === "none") return;
    if (action === "lineBreak") {
      // The field breaks the line itself for Enter and Shift+Enter, at its own caret, and reports
      // it as typed text; with Ctrl, Alt or Meta held it would not, so the page does it.
      if (!event.ctrlKey && !event.altKey && !event.metaKey) return;
      event.preventDefault();
      editText(target, (_text, caret) => ({ start: caret, end: target.selectionEnd, insert: "\n" }));
      return;
    }
    event.preventDefault();
    switch (action) {
      case "send":
        void send();
        break;
      case "listPrev":
        setHighlight((highlight - 1 + offers.length) % offers.length);
        break;
      case "listNext":
        setHighlight((highlight + 1) % offers.length);
        break;
      case "listPick":
        pick(Math.min(highlight, offers.length - 1));
        break;
      case "listDismiss":
        setDismissedAt(caret);
        break;
      case "cancelReplyOrEdit":
        cancelReplyAndEdit(chat.id);
        break;
      case "focusTimeline":
        props.onFocusTimeline?.();
        break;
      case "editLast": {
        const last = props.lastOwnMessage
          ? props.lastOwnMessage()
          : lastEditable(chatStore.get().timelines.get(chat.id)?.messages ?? [], meId, Date.now());
        const until = last && typeof last.editable_until === "string" ? Date.parse(last.editable_until) : NaN;
        if (last && !last.deleted_at && last.kind === "text" && until > Date.now()) startEdit(chat.id, last);
        break;
      }
    }
  };

  const tall = state.draft.includes("\n");
  const nothingToSend = state.draft.trim() === "" && (staged.length === 0 || state.editing !== null);
  return (
    <div className={tall ? "composer composer-tall" : "composer"}>
      {props.offline && <p className="composer-note">{text("conn.keepTyping")}</p>}
      {state.editing && (
        <div className="composer-bar">
          <span>{text("composer.editing")}</span>
          <button type="button" onClick={() => cancelReplyAndEdit(chat.id)}>
            {text("composer.cancelEdit")}
          </button>
        </div>
      )}
      {state.replyTo && (
        <div className="composer-bar">
          <span className="composer-bar-title">
            {text("composer.replyingTo", { name: props.nameOf(state.replyTo.sender_id) })}
          </span>
          <span className="composer-bar-quote">
            {state.replyQuote ?? shown(messagePreview(state.replyTo, (ms) => String(Math.round(ms / 1000))))}
          </span>
          <button type="button" onClick={() => cancelReplyAndEdit(chat.id)}>
            {text("composer.cancelReply")}
          </button>
        </div>
      )}
      {showLinkBar && (
        <div className="composer-bar composer-link">
          <span className="composer-bar-title">{text("link.previewOn")}</span>
          <span className="composer-bar-quote">{link}</span>
          <button type="button" onClick={() => setRemovedLink(link)}>
            {text("link.removePreview")}
          </button>
        </div>
      )}
      {localPreview && (
        <div className="composer-bar composer-link">
          {localPreview.status === "loading" ? (
            <span className="composer-bar-quote">{text("link.loading")}</span>
          ) : (
            <>
              <span className="composer-bar-title">
                {localPreview.record.title || localPreview.record.site_name || text("link.previewOn")}
              </span>
              <span className="composer-bar-quote">
                {localPreview.record.description || localPreview.record.site_name || localPreview.link}
              </span>
            </>
          )}
          <button type="button" onClick={() => setRemovedLink(localPreview.link)}>
            {text("link.removePreview")}
          </button>
        </div>
      )}
      {query && !groupLike && !listOpen && (searching || searchQuery !== null) && (
        <p className="composer-list composer-list-note" role="status">
          {text(searching ? "mention.searching" : "mention.none")}
        </p>
      )}
      {listOpen && (
        <ul className="composer-list" role="listbox" aria-label={text(colon ? "emoji.list" : "mention.list")}>
          {offers.map((offer, index) => (
            <li
              key={offer.key}
              role="option"
              aria-selected={index === highlight}
              onMouseDown={(event) => {
                event.preventDefault();
                pick(index);
              }}
            >
              {offer.label}
            </li>
          ))}
        </ul>
      )}
      {!state.editing && <FileTray chatId={chat.id} />}
      {recording.active && <VoiceRecorder recording={recording} />}
      <div className="composer-row">
        {(chat.scheduled_count ?? 0) > 0 && !state.editing && (
          <button
            type="button"
            className="composer-scheduled"
            aria-label={text(saved ? "schedule.remindersCount" : "schedule.listCount", {
              n: chat.scheduled_count ?? 0,
            })}
            title={text(saved ? "schedule.remindersTitle" : "schedule.open")}
            onClick={() => setScheduledOpen(true)}
          >
            🕓<span className="badge">{chat.scheduled_count}</span>
          </button>
        )}
        {!state.editing && (
          <button
            type="button"
            className="composer-attach"
            aria-label={text("composer.attach")}
            title={text("composer.attach")}
            disabled={recording.active}
            onClick={() => void pickFiles(chat.id)}
          >
            📎
          </button>
        )}
        <button
          type="button"
          className="composer-emoji"
          aria-label={text("emoji.open")}
          aria-expanded={pickerOpen}
          onClick={() => setPickerOpen(!pickerOpen)}
        >
          🙂
        </button>
        {pickerOpen && (
          <div
            className="composer-picker"
            onKeyDown={(event) => {
              if (event.key === "Escape") {
                event.stopPropagation();
                closePicker();
              }
            }}
          >
            {!state.editing && (
              <div className="composer-picker-tabs" role="tablist">
                {(["emoji", "stickers"] as const).map((tab) => (
                  <button
                    key={tab}
                    type="button"
                    role="tab"
                    aria-selected={pickerTab === tab}
                    onClick={() => setPickerTab(tab)}
                  >
                    {text(tab === "emoji" ? "stickers.emojiLabel" : "stickers.title")}
                  </button>
                ))}
              </div>
            )}
            {pickerTab === "stickers" && !state.editing ? (
              <StickerTab chatId={chat.id} meId={meId} wait={wait} noteSend={noteSend} onClose={closePicker} />
            ) : (
              <EmojiPicker
                onClose={closePicker}
                onPick={(char) => {
                  const field = area.current;
                  if (field)
                    editText(field, () => ({ start: field.selectionStart, end: field.selectionEnd, insert: char }));
                }}
              />
            )}
          </div>
        )}
        <textarea
          ref={area}
          className="composer-text"
          dir="auto"
          rows={1}
          aria-label={text("composer.label")}
          placeholder={text("composer.placeholder")}
          aria-invalid={length.kind === "tooLong"}
          value={state.draft}
          onChange={(event) => {
            setDismissedAt(null);
            setHighlight(0);
            const typed = event.target.value;
            const at = event.target.selectionStart;
            // A closing colon after a complete short code turns it into its emoji at once.
            const closed =
              emoji && typed.length > state.draft.length ? closedShortcode(emoji, typed.slice(0, at)) : null;
            if (closed) {
              const char = withTone(closed.entry, readTone());
              editText(event.target, () => ({ start: closed.start, end: at, insert: char }));
              return;
            }
            setDraft(typed, at);
          }}
          onPaste={(event) => {
            if (state.editing) return;
            const files = pastedFiles(event.clipboardData, navigator.clipboard);
            if (!files) return;
            event.preventDefault();
            void files.then((pasted) => stagePasted(chat.id, pasted));
          }}
          onSelect={(event) => setCaret(event.currentTarget.selectionStart)}
          onKeyDown={onKeyDown}
        />
        {!state.editing && !recording.active && nothingToSend && (
          <button
            type="button"
            className="composer-voice"
            aria-label={text("composer.voice")}
            title={text("composer.voice")}
            onClick={() => void recording.start()}
          >
            🎤
          </button>
        )}
        {wait !== null && !state.editing ? (
          <button type="button" className="composer-send" disabled aria-label={text("mod.slowWait", { time: wait })}>
            {wait}
          </button>
        ) : (
          <button
            type="button"
            className="composer-send"
            disabled={editInFlight || nothingToSend}
            onClick={() => void send()}
            onContextMenu={(event) => {
              if (state.editing || !sendMenuHasItems) return;
              event.preventDefault();
              setMenuOpen(!menuOpen);
            }}
            onKeyDown={(event) => {
              if (state.editing || !sendMenuHasItems) return;
              if (event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey)) {
                event.preventDefault();
                setMenuOpen(!menuOpen);
              }
            }}
          >
            {text(state.editing ? "composer.save" : "composer.send")}
          </button>
        )}
        {menuOpen && (
          <div className="composer-send-menu" role="menu">
            {!saved && (
              <button
                type="button"
                role="menuitem"
                onClick={() => {
                  setMenuOpen(false);
                  void send(true);
                }}
              >
                {text("chat.sendSilent")}
              </button>
            )}
            {maySchedule && (
              <button
                type="button"
                role="menuitem"
                onClick={() => {
                  setMenuOpen(false);
                  setScheduling(true);
                }}
              >
                {text(saved ? "schedule.remind" : "schedule.title")}
              </button>
            )}
          </div>
        )}
        {scheduling && (
          <ScheduleDialog
            mode={saved ? "remind" : "send"}
            onClose={() => setScheduling(false)}
            onConfirm={(when) => {
              setScheduling(false);
              void send(false, when);
            }}
          />
        )}
        {scheduledOpen && <ScheduledList chatId={chat.id} saved={saved} onClose={() => setScheduledOpen(false)} />}
      </div>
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

// A call's line in the timeline: what happened, when, and the way back into a call — join the
// group call still running, or call the other person back.

import { useText, useLanguage, formatTime, readTime, type TextKey } from "../i18n";
import { callsSupported } from "../lib/callSupport";
import { useStore } from "../lib/store";
import { callController, joinCall, startCall } from "../stores/callController";
import { chatPhotoId } from "../stores/chatAvatar";
import { chatName } from "../stores/chatReads";
import type { Message } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { e2eStatusStore } from "../stores/e2eStatusStore";
import { callLineText, callLineWords, readCallLine } from "./callLine.rules";
import "./callLine.css";

// The id of the newest call line among the chat's loaded messages.
function newestCallLine(messages: readonly Message[] | undefined): string | null {
  if (!messages) return null;
  for (let i = messages.length - 1; i >= 0; i--) {
    const m = messages[i];
    if (m.kind === "system" && typeof m.body === "string" && m.body.includes('"call"')) {
      try {
        if ((JSON.parse(m.body) as { event?: unknown }).event === "call") return m.id;
      } catch {
        // Not a call line.
      }
    }
  }
  return null;
}

export function CallLine({ message, event, meId }: { message: Message; event: Record<string, unknown>; meId: string }) {
  const text = useText();
  const lang = useLanguage();
  const conversationId = message.conversation_id;
  const chat = useStore(chatStore, (s) => s.conversations.get(conversationId));
  const newest = useStore(chatStore, (s) => newestCallLine(s.timelines.get(conversationId)?.messages));
  const live = useStore(callController, (s) => s.live.get(conversationId));
  const held = useStore(callController, (s) => s.callId);
  const pending = useStore(callController, (s) => s.pending);
  const busy = useStore(callController, (s) => s.busy);
  const enabled = useStore(callController, (s) => s.enabled);
  const videoEnabled = useStore(callController, (s) => s.videoEnabled);
  const e2eReady = useStore(e2eStatusStore, (s) => s.status === "ready");
  const line = readCallLine(event);
  if (!line) return null;
  const mine = message.sender_id === meId;
  const words = callLineText(callLineWords(line, mine), (key: TextKey, params) => text(key, params));
  const at = readTime(message.created_at);
  const usable = callsSupported() && enabled;
  let action = null;
  if (line.group && chat?.kind === "group" && live && live.id !== held && newest === message.id && usable && e2eReady) {
    const look = { title: chatName(chat, text), photo: chatPhotoId(chat), caller: null };
    action = (
      <button type="button" className="button" disabled={pending || busy} onClick={() => void joinCall(live, look)}>
        {text("call.join")}
      </button>
    );
  } else if (!line.group && chat?.kind === "dm" && usable) {
    action = (
      <button
        type="button"
        className="button"
        disabled={pending || busy}
        onClick={() => void startCall(conversationId, line.video && videoEnabled)}
      >
        {text("call.callBack")}
      </button>
    );
  }
  return (
    <div className="tl-call-line" data-result={line.result}>
      <span>{words}</span>
      {at && <time dateTime={String(message.created_at)}>{formatTime(lang, at)}</time>}
      {action}
    </div>
  );
}

// The main window's ways into a call: the chat header's call buttons and the banner of a group
// call running in the open chat.

import { useEffect } from "react";
import type { ChatLook } from "../commands/answers";
import { useText } from "../i18n";
import { callsSupported } from "../lib/callSupport";
import { useStore } from "../lib/store";
import { chatPhotoId } from "../stores/chatAvatar";
import { bannerAction, headerCalls } from "../stores/callEntry.rules";
import { callController, joinCall, refreshLive, startCall } from "../stores/callController";
import type { ConversationSummary } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { e2eStatusStore } from "../stores/e2eStatusStore";
import { showToast } from "../stores/toastStore";
import { IconButton } from "../widgets/IconButton";
import "./callEntry.css";

const phonePath = "M5 4h3l2 5-2.5 1.5a11 11 0 0 0 6 6L15 14l5 2v3a2 2 0 0 1-2 2A16 16 0 0 1 3 6a2 2 0 0 1 2-2Z";
const videoPath = "M3 7h12a1 1 0 0 1 1 1v8a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V8a1 1 0 0 1 1-1ZM16 11l6-4v10l-6-4";

function CallGlyph({ video }: { video: boolean }) {
  return (
    <svg
      className="icon"
      width="20"
      height="20"
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.8"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d={video ? videoPath : phonePath} />
    </svg>
  );
}

export function chatLookOf(chat: ConversationSummary, title: string): ChatLook {
  return { title, photo: chatPhotoId(chat), caller: null };
}

export function CallButtons({ chat, title }: { chat: ConversationSummary; title: string }) {
  const text = useText();
  const policy = useStore(callController);
  const e2eReady = useStore(e2eStatusStore, (s) => s.status === "ready");
  const blocked = useStore(chatStore, (s) =>
    Boolean(chat.other_user && s.blocks?.some((b) => b.user.id === chat.other_user?.id)),
  );
  const calls = headerCalls({ ...policy, supported: callsSupported(), e2eReady, blocked, chat });
  const disabled = policy.pending || policy.busy;
  switch (calls.kind) {
    case "none":
      return null;
    case "unsupported":
      return (
        <IconButton label={text("call.unsupported")} disabled>
          <CallGlyph video={false} />
        </IconButton>
      );
    case "needsE2e":
      return (
        <IconButton
          label={text("call.groupNeedsE2e")}
          aria-disabled="true"
          data-disabled=""
          onClick={() => showToast("error", text("call.groupNeedsE2e"))}
        >
          <CallGlyph video={false} />
        </IconButton>
      );
    case "buttons": {
      const look = calls.group ? chatLookOf(chat, title) : null;
      return (
        <>
          <IconButton
            label={text("call.startVoice")}
            disabled={disabled}
            onClick={() => void startCall(chat.id, false, look)}
          >
            <CallGlyph video={false} />
          </IconButton>
          {calls.video && (
            <IconButton
              label={text("call.startVideo")}
              disabled={disabled}
              onClick={() => void startCall(chat.id, true, look)}
            >
              <CallGlyph video />
            </IconButton>
          )}
        </>
      );
    }
  }
}

export function GroupCallBanner({ chat, title }: { chat: ConversationSummary; title: string }) {
  const text = useText();
  const live = useStore(callController, (s) => s.live.get(chat.id));
  const held = useStore(callController, (s) => s.callId);
  const pending = useStore(callController, (s) => s.pending);
  const enabled = useStore(callController, (s) => s.enabled);
  const e2eReady = useStore(e2eStatusStore, (s) => s.status === "ready");
  const encryptedGroup = chat.kind === "group" && chat.encrypted;
  useEffect(() => {
    if (encryptedGroup) void refreshLive(chat.id);
  }, [chat.id, encryptedGroup]);
  if (!live || live.id === held) return null;
  const action = bannerAction({ supported: callsSupported(), enabled, e2eReady });
  return (
    <div className="call-banner" role="status">
      <CallGlyph video={live.video === true} />
      <span>
        {text("call.inProgress")}
        {" · "}
        {text("call.joinedCount", { n: Math.max(1, live.joined_count ?? 0) })}
      </span>
      {action === "join" && (
        <button
          type="button"
          className="button primary"
          disabled={pending}
          onClick={() => void joinCall(live, chatLookOf(chat, title))}
        >
          {text("call.join")}
        </button>
      )}
      {action === "unsupported" && <span className="call-banner-note">{text("call.unsupported")}</span>}
    </div>
  );
}

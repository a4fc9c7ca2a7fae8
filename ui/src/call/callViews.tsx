// Small pieces the call screens share: a track shown in a video element, who a call is with,
// the status line, and the icons of the call controls.

import { useEffect, useRef, useState } from "react";
import { photoUrl } from "../commands";
import { formatDuration, useText } from "../i18n";
import { useStore } from "../lib/store";
import type { Call } from "../stores/chatRecords";
import { Avatar } from "../widgets/Avatar";
import { statusText, userOfIdentity } from "./call.rules";
import { useCallWindow } from "./callContext";
import type { CurrentCall } from "./CallStore";
import type { ChatLook } from "../commands/answers";

export function TrackVideo({
  track,
  mirrored = false,
  className,
}: {
  track: MediaStreamTrack;
  mirrored?: boolean;
  className?: string;
}) {
  const video = useRef<HTMLVideoElement>(null);
  useEffect(() => {
    const element = video.current;
    if (!element) return;
    element.srcObject = typeof MediaStream === "function" ? new MediaStream([track]) : null;
    void element.play?.().catch(() => undefined);
    return () => {
      element.srcObject = null;
    };
  }, [track]);
  return (
    <video
      ref={video}
      className={className ?? "call-video"}
      data-mirrored={mirrored ? "" : undefined}
      autoPlay
      muted
      playsInline
    />
  );
}

export interface Who {
  id: string;
  name: string;
  photo: string | null;
}

// For a group call the chat, for a one-to-one call the other person.
export function useWho(call: Call, look: ChatLook | null = null): Who {
  const text = useText();
  const { people } = useCallWindow();
  const state = useStore(people.state);
  const conversationId = call.conversation_id ?? "";
  if (call.group) {
    const known = state.looks.get(conversationId) ?? look;
    return { id: conversationId || call.id, name: known?.title ?? text("chat.unnamed"), photo: known?.photo ?? null };
  }
  const peer = state.peers.get(conversationId);
  if (peer) return { id: peer.id, name: peer.display_name, photo: peer.photo?.id ?? null };
  const starter = call.started_by;
  const known = state.looks.get(conversationId) ?? look;
  return {
    id: starter ?? call.id,
    name: known?.caller ?? text("chat.unknownPerson"),
    photo: known?.photo ?? null,
  };
}

// The name of a participant identity, by its user id.
export function useMemberName(call: Call, identity: string): { name: string; photo: string | null; userId: string } {
  const text = useText();
  const { people } = useCallWindow();
  useStore(people.state);
  const userId = userOfIdentity(identity);
  const member = people.member(call.conversation_id, userId);
  return {
    name: member?.name ?? people.nameOf(call.conversation_id, userId) ?? text("chat.unknownPerson"),
    photo: member?.photo ?? null,
    userId,
  };
}

export function WhoAvatar({ who, size = "lg" }: { who: Who; size?: "sm" | "md" | "lg" }) {
  return <Avatar id={who.id} name={who.name} photoUrl={photoUrl(who.photo)} size={size} />;
}

// The status line, ticking every second while the call is live.
export function StatusLine({ current, className = "call-status" }: { current: CurrentCall; className?: string }) {
  const text = useText();
  const [now, setNow] = useState(() => Date.now());
  const live = current.phase === "live";
  useEffect(() => {
    if (!live) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [live]);
  const status = statusText({ ...current, now: Math.max(now, current.liveSince ?? 0) });
  return (
    <span className={className} role="timer" aria-live="off">
      {"key" in status ? text(status.key) : <bdi>{formatDuration(status.clock)}</bdi>}
    </span>
  );
}

const callIcons = {
  phone: "M5 4h3l2 5-2.5 1.5a11 11 0 0 0 6 6L15 14l5 2v3a2 2 0 0 1-2 2A16 16 0 0 1 3 6a2 2 0 0 1 2-2Z",
  video: "M3 7h12a1 1 0 0 1 1 1v8a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V8a1 1 0 0 1 1-1ZM16 11l6-4v10l-6-4",
  mic: "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3ZM5 11a7 7 0 0 0 14 0M12 18v3",
  micOff: "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3ZM5 11a7 7 0 0 0 14 0M12 18v3M3 3l18 18",
  videoOff: "M3 7h12a1 1 0 0 1 1 1v8a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V8a1 1 0 0 1 1-1ZM16 11l6-4v10l-6-4M2 3l20 18",
  screen: "M3 4h18v12H3zM8 20h8M12 16v4",
  end: "M3 14c5-5 13-5 18 0l-2 3-4-1v-3a10 10 0 0 0-6 0v3l-4 1Z",
  devices: "M12 8a4 4 0 1 0 0 8 4 4 0 0 0 0-8ZM12 2v3M12 19v3M2 12h3M19 12h3",
  small: "M4 14h6v6M20 10h-6V4M14 10l7-7M3 21l7-7",
  big: "M14 4h6v6M10 20H4v-6M20 4l-7 7M4 20l7-7",
  lock: "M7 11V8a5 5 0 0 1 10 0v3M6 11h12a1 1 0 0 1 1 1v8a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1v-8a1 1 0 0 1 1-1Z",
  more: "M6 12h.01M12 12h.01M18 12h.01",
} as const;

export type CallIconName = keyof typeof callIcons;

export function CallIcon({ name }: { name: CallIconName }) {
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
      <path d={callIcons[name]} />
    </svg>
  );
}

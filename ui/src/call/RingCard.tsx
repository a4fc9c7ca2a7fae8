// The card of a ringing call: who calls, what kind of call, decline and accept.

import { useEffect, useRef } from "react";
import { useText, type TextKey } from "../i18n";
import { useStore } from "../lib/store";
import { useCallState, useCallWindow } from "./callContext";
import { CallIcon, useWho, WhoAvatar } from "./callViews";
import type { IncomingRing } from "./CallStore";

function useKindText(ring: IncomingRing): string {
  const text = useText();
  const { people } = useCallWindow();
  useStore(people.state);
  const call = ring.call;
  const video = call.video === true;
  if (call.group) {
    const name =
      ring.chat?.caller ?? (call.started_by ? people.member(call.conversation_id, call.started_by)?.name : null);
    if (name) return text(video ? "call.groupStartedVideo" : "call.groupStartedVoice", { name });
    return text(video ? "call.groupVideo" : "call.groupVoice");
  }
  return text(video ? "call.incomingVideo" : "call.incomingVoice");
}

export function RingCard({ ring }: { ring: IncomingRing }) {
  const text = useText();
  const { store } = useCallWindow();
  const pending = useCallState((s) => s.pending);
  const who = useWho(ring.call, ring.chat);
  const kind = useKindText(ring);
  const accept = useRef<HTMLButtonElement>(null);
  useEffect(() => accept.current?.focus(), [ring.call.id]);
  const label: TextKey = ring.call.video ? "call.video" : "call.voice";
  return (
    <section className="call-ring" aria-label={text(label)}>
      <WhoAvatar who={who} size="md" />
      <div className="call-ring-words">
        <bdi className="call-name">{who.name}</bdi>
        <span className="call-ring-kind">
          <CallIcon name={ring.call.video ? "video" : "phone"} />
          {kind}
        </span>
      </div>
      <button
        type="button"
        className="call-round call-end"
        aria-label={text("call.decline")}
        title={text("call.decline")}
        onClick={() => store.decline()}
      >
        <CallIcon name="end" />
      </button>
      <button
        ref={accept}
        type="button"
        className="call-round call-accept"
        aria-label={text("call.accept")}
        title={text("call.accept")}
        disabled={pending}
        onClick={() => void store.accept()}
      >
        <CallIcon name={ring.call.video ? "video" : "phone"} />
      </button>
    </section>
  );
}

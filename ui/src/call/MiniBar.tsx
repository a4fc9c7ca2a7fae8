// The mini bar: who the call is with, the status, mute, end and back to the full window. The
// bar drags the window; a double click restores the full size.

import { useText } from "../i18n";
import { startWindowDrag } from "../lib/windowShell";
import { useCallWindow } from "./callContext";
import { CallIcon, StatusLine, TrackVideo, useWho, WhoAvatar } from "./callViews";
import type { CurrentCall } from "./CallStore";

export function MiniBar({ current }: { current: CurrentCall }) {
  const text = useText();
  const { store } = useCallWindow();
  const who = useWho(current.call);
  const ended = current.phase === "ended";
  const shown = !current.call.group && current.phase === "live" ? (current.screen?.track ?? current.remoteVideo) : null;
  const muteLabel = text(current.muted ? "call.unmute" : "call.mute");
  const endLabel = text(current.call.group ? "call.leave" : "call.hangUp");
  return (
    <section
      className="call-mini"
      aria-label={text(current.call.video ? "call.video" : "call.voice")}
      onPointerDown={(event) => {
        if (event.button === 0 && event.detail < 2 && !(event.target as Element).closest("button")) {
          void startWindowDrag().catch(() => undefined);
        }
      }}
      onDoubleClick={() => store.setMinimized(false)}
    >
      {shown ? <TrackVideo track={shown} className="call-mini-video" /> : <WhoAvatar who={who} size="sm" />}
      <div className="call-mini-words">
        <bdi className="call-name">{who.name}</bdi>
        <StatusLine current={current} />
      </div>
      <button
        type="button"
        className="call-round small"
        aria-label={muteLabel}
        title={muteLabel}
        aria-pressed={current.muted}
        disabled={ended}
        onClick={() => store.toggleMute()}
      >
        <CallIcon name={current.muted ? "micOff" : "mic"} />
      </button>
      <button
        type="button"
        className="call-round small call-end"
        aria-label={endLabel}
        title={endLabel}
        disabled={ended}
        onClick={() => void store.hangUp()}
      >
        <CallIcon name="end" />
      </button>
      <button
        type="button"
        className="call-round small"
        aria-label={text("call.makeBig")}
        title={text("call.makeBig")}
        disabled={ended}
        onClick={() => store.setMinimized(false)}
      >
        <CallIcon name="big" />
      </button>
    </section>
  );
}

// The full screen of a one-to-one call: the other person's share or camera over the whole
// window once live, else their avatar; the header, our self view and the controls.

import { useText } from "../i18n";
import { CallHeader } from "./CallHeader";
import { CallIcon, StatusLine, TrackVideo, useWho, WhoAvatar } from "./callViews";
import type { CurrentCall } from "./CallStore";
import { Controls } from "./Controls";
import { SelfView } from "./SelfView";

export function OneToOneScreen({ current }: { current: CurrentCall }) {
  const text = useText();
  const who = useWho(current.call);
  const live = current.phase === "live";
  const shown = live ? (current.screen?.track ?? current.remoteVideo) : null;
  return (
    <section className="call-full" aria-label={text(current.call.video ? "call.video" : "call.voice")}>
      <CallHeader current={current} />
      {shown ? (
        <div className="call-stage-full">
          <TrackVideo track={shown} />
          <div className="call-over">
            <bdi className="call-name">{who.name}</bdi>
            <StatusLine current={current} />
            {current.peerMuted && (
              <span className="call-muted-mark" title={text("call.peerMuted", { name: who.name })}>
                <CallIcon name="micOff" />
              </span>
            )}
          </div>
        </div>
      ) : (
        <div className="call-person" data-calling={current.phase === "calling" ? "" : undefined}>
          <WhoAvatar who={who} />
          <bdi className="call-name">{who.name}</bdi>
          <StatusLine current={current} />
          {live && current.peerMuted && <span className="call-note">{text("call.peerMuted", { name: who.name })}</span>}
        </div>
      )}
      {current.camera && current.localVideo && <SelfView track={current.localVideo} />}
      <Controls current={current} />
    </section>
  );
}

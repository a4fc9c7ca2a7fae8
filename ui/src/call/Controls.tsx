// The call's own controls: microphone, camera, screen share, devices and the end button.

import { useText } from "../i18n";
import { useCallState, useCallWindow } from "./callContext";
import { CallIcon } from "./callViews";
import type { CurrentCall } from "./CallStore";
import { DeviceMenu } from "./DeviceMenu";

export function Controls({ current }: { current: CurrentCall }) {
  const text = useText();
  const { store, engine } = useCallWindow();
  const videoEnabled = useCallState((s) => s.videoEnabled);
  const ended = current.phase === "ended";
  const videoShown = current.call.video === true || videoEnabled;
  const shareShown = videoShown && current.phase === "live" && engine.canShareScreen();
  const muteLabel = text(current.muted ? "call.unmute" : "call.mute");
  const cameraLabel = text(current.camera ? "call.cameraOff" : "call.cameraOn");
  const shareLabel = text(current.sharing ? "call.stopSharing" : "call.shareScreen");
  const endLabel = text(current.call.group ? "call.leave" : "call.hangUp");
  return (
    <div className="call-controls" role="toolbar">
      <button
        type="button"
        className="call-round"
        aria-label={muteLabel}
        title={`${muteLabel} (Ctrl+Shift+M)`}
        aria-pressed={current.muted}
        disabled={ended}
        onClick={() => store.toggleMute()}
      >
        <CallIcon name={current.muted ? "micOff" : "mic"} />
      </button>
      {videoShown && (
        <button
          type="button"
          className="call-round"
          aria-label={cameraLabel}
          title={`${cameraLabel} (Ctrl+Shift+V)`}
          aria-pressed={!current.camera}
          disabled={ended}
          onClick={() => store.toggleCamera()}
        >
          <CallIcon name={current.camera ? "video" : "videoOff"} />
        </button>
      )}
      {shareShown && (
        <button
          type="button"
          className="call-round"
          aria-label={shareLabel}
          title={shareLabel}
          aria-pressed={current.sharing}
          disabled={ended || current.screen !== null}
          onClick={() => void store.toggleScreen()}
        >
          <CallIcon name="screen" />
        </button>
      )}
      <DeviceMenu disabled={ended} />
      <button
        type="button"
        className="call-round call-end"
        aria-label={endLabel}
        title={endLabel}
        disabled={ended}
        onClick={() => void store.hangUp()}
      >
        <CallIcon name="end" />
      </button>
    </div>
  );
}

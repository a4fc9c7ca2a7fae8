// The viewer's own control bar under the video: play or pause, the seek bar with the time under
// the pointer, mute and volume, speed, picture in picture where the engine has it, full screen.

import { useEffect, useState, type PointerEvent } from "react";
import { formatDuration, useText } from "../i18n";
import { playerRates } from "./player.rules";
import type { VideoState } from "./useVideoState";

interface Props {
  video: HTMLVideoElement;
  state: VideoState;
  fullScreen: boolean;
  onFullScreen: () => void;
}

const pictureInPicture = () =>
  typeof document.pictureInPictureEnabled === "boolean" &&
  document.pictureInPictureEnabled &&
  typeof HTMLVideoElement.prototype.requestPictureInPicture === "function";

// The share of the seek bar's length under the pointer, in the bar's own direction.
function fractionAt(event: PointerEvent<HTMLInputElement>): number {
  const box = event.currentTarget.getBoundingClientRect();
  const along = (event.clientX - box.left) / box.width;
  const fraction = getComputedStyle(event.currentTarget).direction === "rtl" ? 1 - along : along;
  return Math.min(1, Math.max(0, fraction));
}

export function VideoControls({ video, state, fullScreen, onFullScreen }: Props) {
  const text = useText();
  const [tip, setTip] = useState<{ fraction: number } | null>(null);
  // The volume last set here, shown until the video's own report reaches it: the video tells of
  // a new volume a task later, and a slider drawn from the old report meanwhile would have the
  // next arrow press step from the old value again.
  const [volumeSet, setVolumeSet] = useState<number | null>(null);
  useEffect(() => {
    if (volumeSet !== null && state.volume === video.volume) setVolumeSet(null);
  }, [volumeSet, state.volume, video]);
  const silent = state.muted || state.volume === 0;
  return (
    <div
      className="viewer-controls"
      role="group"
      aria-label={text("player.controls")}
      onClick={(event) => event.stopPropagation()}
    >
      <button
        type="button"
        className="viewer-play"
        aria-label={text(state.paused ? "player.play" : "player.pause")}
        onClick={() => (video.paused ? void video.play().catch(() => undefined) : video.pause())}
      >
        {state.paused ? "▶" : "❚❚"}
      </button>
      <div className="viewer-seek">
        <input
          type="range"
          aria-label={text("player.seek")}
          aria-valuetext={`${formatDuration(state.at)} / ${formatDuration(state.length)}`}
          min={0}
          max={state.length || 0}
          step={0.1}
          value={Math.round(Math.min(state.at, state.length) * 10) / 10}
          onChange={(event) => (video.currentTime = Number(event.currentTarget.value))}
          onPointerMove={(event) => setTip({ fraction: fractionAt(event) })}
          onPointerLeave={() => setTip(null)}
        />
        {tip && state.length > 0 && (
          <span className="viewer-seek-tip" style={{ insetInlineStart: `${tip.fraction * 100}%` }}>
            {formatDuration(tip.fraction * state.length)}
          </span>
        )}
      </div>
      <span className="viewer-time">{`${formatDuration(state.at)} / ${formatDuration(state.length)}`}</span>
      <button
        type="button"
        aria-label={text(silent ? "player.unmute" : "player.mute")}
        onClick={() => {
          if (!silent) video.muted = true;
          else {
            video.muted = false;
            if (video.volume === 0) video.volume = 1;
          }
        }}
      >
        {silent ? "🔇" : "🔊"}
      </button>
      <input
        type="range"
        className="viewer-volume"
        aria-label={text("player.volume")}
        min={0}
        max={1}
        step={0.05}
        // WebKitGTK keeps the volume in single precision, off the slider's steps, where its arrows
        // would step to the same value again.
        value={state.muted ? 0 : (volumeSet ?? Math.round(state.volume * 100) / 100)}
        onChange={(event) => {
          const volume = Number(event.currentTarget.value);
          setVolumeSet(volume);
          video.volume = volume;
          video.muted = volume === 0;
        }}
      />
      <select
        aria-label={text("player.speed")}
        title={text("player.speedTitle")}
        value={state.rate}
        onChange={(event) => (video.playbackRate = Number(event.currentTarget.value))}
      >
        {playerRates.map((rate) => (
          <option key={rate} value={rate}>{`${rate}×`}</option>
        ))}
      </select>
      {pictureInPicture() && (
        <button
          type="button"
          aria-label={text("player.pip")}
          onClick={() => void video.requestPictureInPicture().catch(() => undefined)}
        >
          <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
            <path d="M1 3h14v10H1z M8 8h6v4H8z" fill="none" stroke="currentColor" strokeWidth="1.5" />
          </svg>
        </button>
      )}
      <button type="button" aria-label={text(fullScreen ? "player.exitFull" : "player.full")} onClick={onFullScreen}>
        <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
          <path d="M1 5V1h4 M11 1h4v4 M15 11v4h-4 M5 15H1v-4" fill="none" stroke="currentColor" strokeWidth="1.5" />
        </svg>
      </button>
    </div>
  );
}

// The viewer's video player: plays at once, with the viewer's own control bar (hidden after a
// while without pointer movement while playing), its keys and the remembered settings.

import { useEffect, useRef, useState } from "react";
import { learnLength } from "../stores/learntLengths";
import { deviceChoice, routeToSpeaker } from "../lib/deviceChoice";
import { readJson, writeJson } from "../lib/pageStorage";
import {
  controlOwnsKey,
  keyTargetOf,
  playerKey,
  playerSettings,
  rememberedStart,
  shouldRemember,
  type PlayerAction,
  type PlayerSettings,
} from "./player.rules";
import { useVideoState } from "./useVideoState";
import { VideoControls } from "./VideoControls";

const settingsKey = "qz.player";
const idleMs = 2500;
// Where each video was left, for the page's life.
const positions = new Map<string, number>();

// Full screen takes the player with its controls; the shell makes the window full screen.
function toggleFullScreen(player: HTMLElement): void {
  if (document.fullscreenElement) void document.exitFullscreen().catch(() => undefined);
  else void player.requestFullscreen?.().catch(() => undefined);
}

function applyKey(video: HTMLVideoElement, player: HTMLElement, action: PlayerAction): void {
  const length = Number.isFinite(video.duration) ? video.duration : 0;
  switch (action.kind) {
    case "toggle":
      if (video.paused) void video.play().catch(() => undefined);
      else video.pause();
      break;
    case "seekBy":
      video.currentTime = Math.min(length, Math.max(0, video.currentTime + action.seconds));
      break;
    case "seekTo":
      video.currentTime = length * action.fraction;
      break;
    case "mute":
      video.muted = !video.muted;
      break;
    case "volumeBy":
      video.volume = Math.min(1, Math.max(0, Math.round((video.volume + action.step) * 100) / 100));
      if (action.unmute) video.muted = false;
      break;
    case "fullScreen":
      toggleFullScreen(player);
      break;
    case "leaveFullScreen":
      void document.exitFullscreen().catch(() => undefined);
      break;
  }
}

export function VideoPlayer({
  attachmentId,
  url,
  onBroken,
}: {
  attachmentId: string;
  url: string;
  onBroken: () => void;
}) {
  const player = useRef<HTMLDivElement>(null);
  const [video, setVideo] = useState<HTMLVideoElement | null>(null);
  const state = useVideoState(video);
  const [idle, setIdle] = useState(false);
  const [fullScreen, setFullScreen] = useState(false);
  const idleTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const paused = state?.paused ?? true;

  // Pointer movement shows the controls again; while playing they hide after a quiet while.
  const wake = () => {
    setIdle(false);
    if (idleTimer.current) clearTimeout(idleTimer.current);
    idleTimer.current = paused ? null : setTimeout(() => setIdle(true), idleMs);
  };
  useEffect(() => {
    if (idleTimer.current) clearTimeout(idleTimer.current);
    idleTimer.current = null;
    if (paused) setIdle(false);
    else idleTimer.current = setTimeout(() => setIdle(true), idleMs);
    return () => {
      if (idleTimer.current) clearTimeout(idleTimer.current);
    };
  }, [paused]);

  useEffect(() => {
    const onChange = () => setFullScreen(document.fullscreenElement === player.current);
    document.addEventListener("fullscreenchange", onChange);
    return () => document.removeEventListener("fullscreenchange", onChange);
  }, []);

  useEffect(() => {
    const box = player.current;
    if (!video || !box) return;
    // WebKitGTK unmutes a video as it loads: the settings are applied again once it has, and
    // only changes after that are stored.
    const settings = readJson(settingsKey, playerSettings);
    const apply = () => {
      if (!settings) return;
      video.volume = settings.volume;
      video.muted = settings.muted;
      video.playbackRate = settings.rate;
    };
    const store = () =>
      writeJson(settingsKey, {
        volume: video.volume,
        muted: video.muted,
        rate: video.playbackRate,
      } satisfies PlayerSettings);
    const start = () => {
      apply();
      video.addEventListener("volumechange", store);
      video.addEventListener("ratechange", store);
      learnLength(attachmentId, Math.round(video.duration * 1000));
      const at = rememberedStart(positions.get(attachmentId), video.duration);
      if (at !== null) video.currentTime = at;
    };
    const onKey = (event: KeyboardEvent) => {
      if (controlOwnsKey(keyTargetOf(event.target as Element | null), event.key)) return;
      const action = playerKey(event.key, event.ctrlKey || event.altKey || event.metaKey);
      if (!action || (action.kind === "leaveFullScreen" && !document.fullscreenElement)) return;
      event.preventDefault();
      applyKey(video, box, action);
    };
    apply();
    void routeToSpeaker(video, deviceChoice.get());
    // Asked for, not left to `autoplay`, which WebKitGTK leaves paused on a blob it has loaded.
    void video.play().catch(() => undefined);
    window.addEventListener("keydown", onKey);
    video.addEventListener("loadedmetadata", start, { once: true });
    return () => {
      window.removeEventListener("keydown", onKey);
      video.removeEventListener("volumechange", store);
      video.removeEventListener("ratechange", store);
      video.removeEventListener("loadedmetadata", start);
      if (shouldRemember(video.currentTime, video.duration)) positions.set(attachmentId, video.currentTime);
      else positions.delete(attachmentId);
    };
  }, [video, attachmentId]);

  return (
    <div
      ref={player}
      className="viewer-player"
      data-idle={idle && !paused ? "" : undefined}
      onPointerMove={wake}
      onClick={(event) => event.stopPropagation()}
    >
      <video ref={setVideo} className="viewer-video" src={url} onError={onBroken} />
      {video && state && (
        <VideoControls
          video={video}
          state={state}
          fullScreen={fullScreen}
          onFullScreen={() => player.current && toggleFullScreen(player.current)}
        />
      )}
    </div>
  );
}

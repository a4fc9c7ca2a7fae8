// What a video element is doing, kept in step with its events for the player's controls.

import { useEffect, useState } from "react";

export interface VideoState {
  paused: boolean;
  at: number;
  length: number;
  volume: number;
  muted: boolean;
  rate: number;
}

const events = ["play", "pause", "timeupdate", "durationchange", "loadedmetadata", "volumechange", "ratechange"];

function read(video: HTMLVideoElement): VideoState {
  return {
    paused: video.paused,
    at: video.currentTime,
    length: Number.isFinite(video.duration) ? video.duration : 0,
    volume: video.volume,
    muted: video.muted,
    rate: video.playbackRate,
  };
}

export function useVideoState(video: HTMLVideoElement | null): VideoState | null {
  const [state, setState] = useState<VideoState | null>(null);
  useEffect(() => {
    if (!video) return;
    const update = () => setState(read(video));
    update();
    for (const name of events) video.addEventListener(name, update);
    return () => {
      for (const name of events) video.removeEventListener(name, update);
    };
  }, [video]);
  return state;
}

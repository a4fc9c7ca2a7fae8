// A video in the viewer: fetched into the file cache first, then read from it into a blob and
// played from that.

import { useEffect, useRef, useState } from "react";
import { asCommandError, filesApi } from "../commands";
import { localFileUrl } from "../commands/localFile";
import { errorText, formatByteSize, useText } from "../i18n";
import { LocalFileStatus, readRangedBlob } from "../lib/rangedBlob";
import { useStore } from "../lib/store";
import { useBlobUrl } from "../lib/useBlobUrl";
import { readJson, writeJson } from "../lib/pageStorage";
import type { Attachment } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { learnLength } from "../attachments/learntLengths";
import { showToast } from "../widgets/toastStore";
import {
  playerKey,
  playerSettings,
  rememberedStart,
  shouldRemember,
  type PlayerAction,
  type PlayerSettings,
} from "./player.rules";

const settingsKey = "qz.player";
// Where each video was left, for the page's life.
const positions = new Map<string, number>();

// A video the store holds as cached may have left the cache folder since (409): it is
// downloaded again, once, and read anew.
async function cachedVideo(attachmentId: string, signal: AbortSignal): Promise<Blob> {
  const url = localFileUrl("v", attachmentId);
  try {
    return await readRangedBlob(url, signal);
  } catch (caught) {
    if (!(caught instanceof LocalFileStatus) || caught.status !== 409) throw caught;
  }
  await filesApi.fetch(attachmentId);
  return readRangedBlob(url, signal);
}

function applyKey(video: HTMLVideoElement, action: PlayerAction): void {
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
      if (document.fullscreenElement) void document.exitFullscreen().catch(() => undefined);
      else void video.requestFullscreen?.().catch(() => undefined);
      break;
    case "leaveFullScreen":
      void document.exitFullscreen().catch(() => undefined);
      break;
  }
}

export function VideoStage({ item }: { item: Attachment }) {
  const text = useText();
  const cached = useStore(chatStore, (state) => state.cached.has(item.id));
  const progress = useStore(chatStore, (state) => state.downloads.get(item.id) ?? null);
  const [broken, setBroken] = useState(false);
  const video = useRef<HTMLVideoElement>(null);
  const bytes = useBlobUrl(cached ? item.id : null, (signal) => cachedVideo(item.id, signal));
  const url = bytes.state === "ready" ? bytes.url : null;

  useEffect(() => {
    if (cached) return;
    filesApi.fetch(item.id).catch((caught: unknown) => {
      const code = asCommandError(caught).code;
      if (code !== "download.cancelled") showToast("error", errorText(code));
    });
  }, [cached, item.id]);

  useEffect(() => {
    const element = video.current;
    if (!url || !element) return;
    const settings = readJson(settingsKey, playerSettings);
    if (settings) {
      element.volume = settings.volume;
      element.muted = settings.muted;
      element.playbackRate = settings.rate;
    }
    const store = () =>
      writeJson(settingsKey, {
        volume: element.volume,
        muted: element.muted,
        rate: element.playbackRate,
      } satisfies PlayerSettings);
    const start = () => {
      learnLength(item.id, Math.round(element.duration * 1000));
      const at = rememberedStart(positions.get(item.id), element.duration);
      if (at !== null) element.currentTime = at;
    };
    const onKey = (event: KeyboardEvent) => {
      const target = event.target as HTMLElement | null;
      if (target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName))) return;
      const action = playerKey(event.key, event.ctrlKey || event.altKey || event.metaKey);
      if (!action || (action.kind === "leaveFullScreen" && !document.fullscreenElement)) return;
      event.preventDefault();
      applyKey(element, action);
    };
    window.addEventListener("keydown", onKey);
    element.addEventListener("volumechange", store);
    element.addEventListener("ratechange", store);
    element.addEventListener("loadedmetadata", start);
    return () => {
      window.removeEventListener("keydown", onKey);
      element.removeEventListener("volumechange", store);
      element.removeEventListener("ratechange", store);
      element.removeEventListener("loadedmetadata", start);
      if (shouldRemember(element.currentTime, element.duration)) positions.set(item.id, element.currentTime);
      else positions.delete(item.id);
    };
  }, [url, item.id]);

  if (!cached || (bytes.state === "loading" && progress)) {
    const total = progress?.total ?? item.size_bytes;
    return (
      <div className="viewer-video-wait">
        <progress max={total} value={progress?.received ?? 0} aria-label={text("media.loadingVideo")} />
        <span>{`${formatByteSize(progress?.received ?? 0)} / ${formatByteSize(total)}`}</span>
        <button
          type="button"
          onClick={(event) => {
            event.stopPropagation();
            void filesApi.cancelDownload(item.id).catch(() => undefined);
          }}
        >
          {text("file.cancelDownload")}
        </button>
      </div>
    );
  }
  if (broken || bytes.state === "failed") return <p className="viewer-note">{text("media.cantPlay")}</p>;
  if (!url) return <p className="viewer-note">{text("media.loadingVideo")}</p>;
  return (
    <video
      ref={video}
      className="viewer-video"
      src={url}
      controls
      autoPlay
      onClick={(event) => event.stopPropagation()}
      onError={() => setBroken(true)}
    />
  );
}

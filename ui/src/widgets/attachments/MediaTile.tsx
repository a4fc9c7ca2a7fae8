// One picture or video inside a bubble, at the size its layout gave it; pressing a ready one
// opens the media viewer.

import { useState } from "react";
import { localFileUrl } from "../../commands/localFile";
import { formatByteSize, formatDuration, useText } from "../../i18n";
import { useStore } from "../../lib/store";
import { lookStore } from "../../stores/lookStore";
import type { Attachment } from "../../stores/chatRecords";
import { chatStore } from "../../stores/chatStore";
import { downloadPercent } from "./fileCard.rules";
import { useLearntLength } from "../../stores/learntLengths";
import { gifPlays, isVideo, baseContentType } from "../../lib/media.rules";

export interface TileSize {
  width: number;
  height: number;
}

function blurredPreview(item: Attachment): string | null {
  return typeof item.preview === "string" && item.preview !== "" ? `data:image/jpeg;base64,${item.preview}` : null;
}

export function MediaTile({ item, size, onOpen }: { item: Attachment; size: TileSize; onOpen: () => void }) {
  const text = useText();
  const gifsOn = useStore(lookStore, (state) => state.gifsPlay);
  const cached = useStore(chatStore, (state) => state.cached.has(item.id));
  const progress = useStore(chatStore, (state) => state.downloads.get(item.id) ?? null);
  const learnt = useLearntLength(item.id);
  const [loaded, setLoaded] = useState(false);
  const [broken, setBroken] = useState(false);
  const video = isVideo(item);
  const gif = baseContentType(item.content_type) === "image/gif";
  const playing = gif && gifPlays(item, gifsOn);
  const still = playing
    ? localFileUrl("a", item.id)
    : item.has_thumb
      ? localFileUrl("t", item.id)
      : video
        ? null
        : localFileUrl("a", item.id);
  const preview = blurredPreview(item);
  const ready = item.status === "ready";
  return (
    <button
      type="button"
      className="media-tile"
      data-attachment-id={item.id}
      style={{ inlineSize: size.width, blockSize: size.height }}
      aria-label={text(video ? "media.playVideo" : "media.photo")}
      disabled={!ready}
      onClick={onOpen}
    >
      {preview && !loaded && <img className="media-blur" src={preview} alt="" />}
      {still && !broken && (
        <img
          className={loaded ? "media-still" : "media-still media-loading"}
          src={still}
          alt=""
          onLoad={() => setLoaded(true)}
          onError={() => setBroken(true)}
        />
      )}
      {gif && !playing && <span className="media-badge">GIF</span>}
      {video && (
        <span className="media-badge">
          {formatDuration((item.duration_ms ?? learnt ?? 0) / 1000)}
          {!cached && ` · ${formatByteSize(item.size_bytes)}`}
        </span>
      )}
      {video && progress && (
        <progress
          className="media-ring"
          max={progress.total ?? item.size_bytes}
          value={progress.received}
          aria-label={text("file.downloading", {
            percent: `${downloadPercent(progress.received, progress.total, item.size_bytes)}%`,
          })}
        />
      )}
    </button>
  );
}

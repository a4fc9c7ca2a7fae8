// A video in the viewer: fetched into the file cache first, then read from it into a blob and
// played from that.

import { useEffect, useState } from "react";
import { asCommandError, filesApi } from "../commands";
import { localFileUrl } from "../commands/localFile";
import { errorText, formatByteSize, useText } from "../i18n";
import { LocalFileStatus, readRangedBlob } from "../lib/rangedBlob";
import { useStore } from "../lib/store";
import { useBlobUrl } from "../lib/useBlobUrl";
import type { Attachment } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { showToast } from "../stores/toastStore";
import { VideoPlayer } from "./VideoPlayer";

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

export function VideoStage({ item }: { item: Attachment }) {
  const text = useText();
  const cached = useStore(chatStore, (state) => state.cached.has(item.id));
  const progress = useStore(chatStore, (state) => state.downloads.get(item.id) ?? null);
  const [broken, setBroken] = useState(false);
  const bytes = useBlobUrl(cached ? item.id : null, (signal) => cachedVideo(item.id, signal));
  const url = bytes.state === "ready" ? bytes.url : null;

  useEffect(() => {
    if (cached) return;
    filesApi.fetch(item.id).catch((caught: unknown) => {
      const code = asCommandError(caught).code;
      if (code !== "download.cancelled") showToast("error", errorText(code));
    });
  }, [cached, item.id]);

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
  return <VideoPlayer attachmentId={item.id} url={url} onBroken={() => setBroken(true)} />;
}

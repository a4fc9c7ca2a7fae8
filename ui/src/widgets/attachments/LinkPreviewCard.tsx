// The card under a text message's link: the site, the title, the description and the picture.

import { useState } from "react";
import { chatApi } from "../../commands";
import { localFileUrl } from "../../commands/localFile";
import { useText } from "../../i18n";
import { previewLayout, siteLabel, type LinkPreview } from "./linkPreview.rules";

export function LinkPreviewCard({ preview, messageId }: { preview: LinkPreview; messageId: string }) {
  const text = useText();
  const [failed, setFailed] = useState(false);
  const [loaded, setLoaded] = useState(false);
  const layout = previewLayout(preview, messageId, failed);
  if (!layout) return null;
  const site = siteLabel(preview);
  const blurred = preview.image_preview ? `data:image/jpeg;base64,${preview.image_preview}` : null;
  const aspect =
    layout === "wide" && preview.image_width && preview.image_height
      ? `${preview.image_width} / ${preview.image_height}`
      : undefined;
  return (
    <button
      type="button"
      className={`link-card link-card-${layout}`}
      aria-label={text("link.open", { name: preview.title || site })}
      onClick={() => void chatApi.openLink(preview.url).catch(() => undefined)}
    >
      {layout !== "text" && (
        <span className="link-card-image" style={{ aspectRatio: aspect }}>
          {blurred && !loaded && <img className="media-blur" src={blurred} alt="" />}
          <img
            className={loaded ? undefined : "media-loading"}
            src={localFileUrl("l", preview.id)}
            alt=""
            onLoad={() => setLoaded(true)}
            onError={() => setFailed(true)}
          />
        </span>
      )}
      <span className="link-card-text">
        {site && <span className="link-card-site">{site}</span>}
        {preview.title && <bdi className="link-card-title">{preview.title}</bdi>}
        {preview.description && <bdi className="link-card-description">{preview.description}</bdi>}
      </span>
    </button>
  );
}

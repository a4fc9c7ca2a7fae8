// How a message's link preview card is laid out, or whether it shows at all.

import type { LinkPreview } from "../../stores/chatRecords";

export type { LinkPreview };

export type PreviewLayout = "wide" | "side" | "text" | null;

export function siteLabel(preview: Pick<LinkPreview, "site_name" | "url">): string {
  const site = preview.site_name?.trim();
  if (site) return site;
  try {
    return new URL(preview.url).host.replace(/^www\./, "");
  } catch {
    return "";
  }
}

// A preview made by the sender's own device (its id is the message's) has smaller pictures, so
// the wide layout asks less of them.
export function previewLayout(preview: LinkPreview, messageId: string, imageFailed: boolean): PreviewLayout {
  const image = preview.has_image === true && !imageFailed;
  if (!preview.title && !preview.description && !image) return null;
  if (!image) return "text";
  const width = preview.image_width ?? 0;
  const height = preview.image_height ?? 0;
  const minWidth = preview.id === messageId ? 240 : 400;
  return width >= minWidth && height > 0 && width / height >= 1.3 ? "wide" : "side";
}

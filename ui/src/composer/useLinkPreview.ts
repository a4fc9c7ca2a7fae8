// The link preview of the draft's first link: the server makes it for chats it can read, so the
// bar only says one will go; an encrypted chat's preview is asked here, 500 ms after the link
// settles, and shown as it comes.

import { useEffect, useState } from "react";
import { chatApi } from "../commands";
import { readText } from "../lib/pageStorage";
import { firstLink } from "./composer.rules";
import { PreviewCache } from "./linkPreviews";

const previewSettleMs = 500;
export const previews = new PreviewCache((link) => chatApi.linkPreview(link));

export interface PreviewRecord {
  title?: string | null;
  site_name?: string | null;
  description?: string | null;
}

type PreviewState =
  { link: string; status: "loading" } | { link: string; status: "ready"; record: PreviewRecord } | null;

export interface LinkPreviewState {
  link: string | null;
  previewsOn: boolean;
  // A preview should go with the message: previews on, and this link's not removed.
  wanted: boolean;
  // The chat's server makes the preview: the bar only names the link.
  serverBar: boolean;
  // The preview asked here, for the link now in the draft.
  local: PreviewState;
  removed: string | null;
  remove: (link: string | null) => void;
}

export function useLinkPreview(draft: string, editing: boolean, local: boolean): LinkPreviewState {
  const [removed, remove] = useState<string | null>(null);
  const link = editing ? null : firstLink(draft);
  const previewsOn = readText("qz.sendLinkPreviews") !== "off";
  const wanted = link !== null && previewsOn && link !== removed;
  const [preview, setPreview] = useState<PreviewState>(null);
  useEffect(() => {
    setPreview(null);
    if (!local || !wanted || link === null) return;
    let live = true;
    const timer = setTimeout(() => {
      setPreview({ link, status: "loading" });
      void previews.get(link).then((record) => {
        if (!live) return;
        setPreview(
          record && typeof record === "object" ? { link, status: "ready", record: record as PreviewRecord } : null,
        );
      });
    }, previewSettleMs);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [local, wanted, link]);
  return {
    link,
    previewsOn,
    wanted,
    serverBar: wanted && !local,
    local: preview && preview.link === link && wanted ? preview : null,
    removed,
    remove,
  };
}

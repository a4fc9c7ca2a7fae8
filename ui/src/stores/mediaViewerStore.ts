// What the media viewer shows: the pictures and videos it pages through, and which one.

import { createStore } from "../lib/store";
import type { Attachment, Message } from "./chatRecords";
import { attachmentsOf, isImage, isVideo } from "../lib/media.rules";

export interface ViewerItem {
  attachment: Attachment;
  message: Message;
}

export interface MediaViewerState {
  items: readonly ViewerItem[];
  index: number;
  open: boolean;
  // The attachment whose tile the opening grows out of.
  zoomFrom: string | null;
}

export const mediaViewerStore = createStore<MediaViewerState>({ items: [], index: 0, open: false, zoomFrom: null });

// The pictures and ready videos of the given messages, leaving out deleted ones and stickers.
export function viewerItems(messages: readonly Message[]): ViewerItem[] {
  const items: ViewerItem[] = [];
  for (const message of messages) {
    if (message.deleted_at || message.sticker) continue;
    for (const attachment of attachmentsOf(message))
      if (isImage(attachment) || isVideo(attachment)) items.push({ attachment, message });
  }
  return items;
}

export function openViewer(messages: readonly Message[], attachmentId: string, zoomFrom: string | null = null): void {
  const items = viewerItems(messages);
  const index = items.findIndex((item) => item.attachment.id === attachmentId);
  if (index < 0) return;
  mediaViewerStore.set({ items, index, open: true, zoomFrom });
}

// What runs as the viewer closes (the photo shrinking back into its tile), which closing awaits.
type Closing = () => Promise<void> | null;
let closingStep: Closing | null = null;
let closing: Promise<void> | null = null;

export function beforeViewerCloses(step: Closing): () => void {
  closingStep = step;
  return () => {
    if (closingStep === step) closingStep = null;
  };
}

export function closeViewer(): void {
  const done = () => mediaViewerStore.set({ open: false, zoomFrom: null });
  if (closing) return;
  const step = mediaViewerStore.get().open ? closingStep?.() : null;
  if (!step) return done();
  closing = step.then(() => {
    closing = null;
    done();
  });
}

export function stepViewer(by: number): void {
  const { items, index } = mediaViewerStore.get();
  const next = index + by;
  if (next >= 0 && next < items.length) mediaViewerStore.set({ index: next, zoomFrom: null });
}

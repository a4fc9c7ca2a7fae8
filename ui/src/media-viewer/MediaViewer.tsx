// The full-window media viewer over everything: the top bar, paging and the photo or video.

import { useEffect, useRef, useState, type PointerEvent } from "react";
import { asCommandError, filesApi } from "../commands";
import { showFailure } from "../stores/toastStore";
import { directionOf, formatDateTime, readTime, useLanguage, useText } from "../i18n";
import { useStore } from "../lib/store";
import { userIndex } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { showToast } from "../stores/toastStore";
import { isVideo } from "../lib/media.rules";
import { closeViewer, mediaViewerStore, stepViewer } from "../stores/mediaViewerStore";
import { clickSlopPx, PhotoStage } from "./PhotoStage";
import { VideoStage } from "./VideoStage";
import "./viewer.css";

export function MediaViewer({ meId }: { meId: string }) {
  const { items, index, open } = useStore(mediaViewerStore);
  if (!open || !items[index]) return null;
  return <ViewerWindow meId={meId} />;
}

function ViewerWindow({ meId }: { meId: string }) {
  const text = useText();
  const lang = useLanguage();
  const { items, index, zoomFrom } = useStore(mediaViewerStore);
  const people = useStore(chatStore, userIndex);
  const [saved, setSaved] = useState<ReadonlySet<string>>(new Set());
  const ref = useRef<HTMLDialogElement>(null);
  const press = useRef<{ x: number; y: number } | null>(null);
  const item = items[index]!;
  const attachment = item.attachment;
  const sender = item.message.sender_id;
  const when = readTime(item.message.created_at);

  useEffect(() => {
    const dialog = ref.current;
    if (dialog && !dialog.open) dialog.showModal();
    return () => {
      dialog?.close();
      if (document.fullscreenElement) void document.exitFullscreen().catch(() => undefined);
    };
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "ArrowLeft" && event.key !== "ArrowRight") return;
      const focused = document.activeElement;
      if (focused instanceof HTMLInputElement && focused.type === "range") return;
      event.preventDefault();
      const forward = event.key === "ArrowRight" ? 1 : -1;
      stepViewer(directionOf(lang) === "rtl" ? -forward : forward);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [lang]);

  // Pressing the backdrop, the stage or the bar closes, unless the press became a drag.
  const onPointerDown = (event: PointerEvent) => {
    press.current = { x: event.clientX, y: event.clientY };
  };
  const onClick = (event: React.MouseEvent) => {
    const start = press.current;
    press.current = null;
    if (event.target !== event.currentTarget && !(event.target as Element).classList.contains("viewer-closes")) return;
    if (start && Math.hypot(event.clientX - start.x, event.clientY - start.y) >= clickSlopPx) return;
    closeViewer();
  };

  const save = async () => {
    try {
      if ((await filesApi.save(attachment.id, attachment.filename)) === true) {
        setSaved(new Set([...saved, attachment.id]));
        showToast("ok", text("file.saved"));
      }
    } catch (caught) {
      if (asCommandError(caught).code !== "download.cancelled") showFailure(caught);
    }
  };
  const senderName =
    sender === meId ? text("media.you") : (people.get(sender)?.display_name ?? text("chat.unknownPerson"));
  return (
    <dialog
      ref={ref}
      className="viewer viewer-closes"
      aria-labelledby="viewer-sender"
      onCancel={(event) => {
        event.preventDefault();
        closeViewer();
      }}
      onPointerDown={onPointerDown}
      onClick={onClick}
    >
      <header className="viewer-bar viewer-closes">
        <div className="viewer-who">
          <bdi id="viewer-sender">{senderName}</bdi>
          {when && <time dateTime={String(item.message.created_at)}>{formatDateTime(lang, when)}</time>}
        </div>
        {items.length > 1 && (
          <span className="viewer-counter">{text("media.counter", { n: index + 1, total: items.length })}</span>
        )}
        {saved.has(attachment.id) ? (
          <button type="button" onClick={() => void filesApi.reveal(attachment.id).catch(showFailure)}>
            {text("file.showInFolder")}
          </button>
        ) : (
          <button type="button" onClick={() => void save()}>
            {text("file.saveToComputer")}
          </button>
        )}
        <button type="button" className="viewer-close" aria-label={text("common.close")} onClick={closeViewer}>
          ✕
        </button>
      </header>
      <div className="viewer-stage viewer-closes">
        {isVideo(attachment) ? (
          <VideoStage key={attachment.id} item={attachment} />
        ) : (
          <PhotoStage key={attachment.id} item={attachment} zoomFrom={zoomFrom === attachment.id} />
        )}
      </div>
      {index > 0 && (
        <button
          type="button"
          className="viewer-step viewer-previous"
          aria-label={text("media.previous")}
          onClick={() => stepViewer(-1)}
        >
          ‹
        </button>
      )}
      {index < items.length - 1 && (
        <button
          type="button"
          className="viewer-step viewer-next"
          aria-label={text("media.next")}
          onClick={() => stepViewer(1)}
        >
          ›
        </button>
      )}
    </dialog>
  );
}

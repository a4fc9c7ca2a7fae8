// The chat's scheduled messages (its reminders in the saved-messages chat) under day labels,
// with sending now, a new time, inline text edits and deleting. The list is asked on opening
// and again when the connection comes back while it shows; it closes once it is empty.

import { useEffect, useId, useRef, useState } from "react";
import { asCommandError, chatApi } from "../../commands";
import { errorText, formatDayLabel, formatTime, useLanguage, useText } from "../../i18n";
import { useStore } from "../../lib/store";
import type { Attachment, ScheduledMessage } from "../../stores/chatRecords";
import { chatStore } from "../../stores/chatStore";
import { Dialog } from "../../widgets/Dialog";
import { showToast } from "../../stores/toastStore";
import { dayGroup } from "./schedule.rules";
import { ScheduleDialog } from "./ScheduleDialog";
import "./scheduled.css";

type Item = ScheduledMessage;

const noItems: readonly ScheduledMessage[] = [];

function failure(caught: unknown): void {
  const code = asCommandError(caught).code;
  showToast("error", code === "scheduled.already_sent" ? errorText("scheduled.already_sent") : errorText(code));
}

export function ScheduledList({ chatId, saved, onClose }: { chatId: string; saved: boolean; onClose: () => void }) {
  const text = useText();
  const lang = useLanguage();
  const titleId = useId();
  const items = useStore(chatStore, (s) => s.scheduled.get(chatId) ?? noItems);
  const status = useStore(chatStore, (s) => s.status);
  const [loaded, setLoaded] = useState(false);
  const [moving, setMoving] = useState<Item | null>(null);
  const [editing, setEditing] = useState<{ id: string; body: string } | null>(null);
  const wasOffline = useRef(false);

  useEffect(() => {
    chatApi
      .scheduled(chatId)
      .catch(failure)
      .finally(() => setLoaded(true));
  }, [chatId]);

  // Lists are dropped when the connection starts again, so a list on show is asked anew.
  useEffect(() => {
    if (status === "offline") wasOffline.current = true;
    else if (status === "online" && wasOffline.current) {
      wasOffline.current = false;
      void chatApi.scheduled(chatId).catch(() => undefined);
    }
  }, [status, chatId]);

  const hadItems = useRef(false);
  useEffect(() => {
    if (items.length > 0) hadItems.current = true;
    else if (hadItems.current) onClose();
  }, [items.length, onClose]);

  const act = async (run: () => Promise<unknown>, done?: string) => {
    try {
      await run();
      if (done) showToast("ok", done);
    } catch (caught) {
      failure(caught);
    }
  };

  const sorted = [...items].sort((a, b) => Date.parse(a.send_at) - Date.parse(b.send_at));
  const now = new Date();
  const groups: Array<{ label: string; items: Item[] }> = [];
  for (const item of sorted) {
    const when = new Date(item.send_at);
    const group = dayGroup(when, now);
    const label =
      group.kind === "tomorrow"
        ? text("schedule.tomorrow")
        : formatDayLabel(lang, when, now, text("chat.today"), text("schedule.tomorrow"));
    if (groups.at(-1)?.label === label) groups.at(-1)!.items.push(item);
    else groups.push({ label, items: [item] });
  }

  const fileSummary = (item: Item) => {
    const files = item.attachments ?? [];
    const isVideo = (f: Attachment) => f.content_type.startsWith("video/");
    const isImage = (f: Attachment) => f.content_type.startsWith("image/");
    if (item.kind === "voice") return text("chat.voicePreview");
    if (files.length === 0) return null;
    if (files.length === 1)
      return isVideo(files[0]!) ? text("media.video") : isImage(files[0]!) ? text("media.photo") : files[0]!.filename;
    if (files.every((f) => isVideo(f) || isImage(f))) return text("media.album", { n: files.length });
    return text("media.files", { n: files.length });
  };

  const saveEdit = async () => {
    if (!editing) return;
    const body = editing.body.trim();
    if (body === "") return;
    await act(() => chatApi.editScheduled(editing.id, body));
    setEditing(null);
  };

  return (
    <>
      <Dialog labelledBy={titleId} onClose={onClose}>
        <div className="scheduled-list">
          <h2 id={titleId}>{text(saved ? "schedule.remindersTitle" : "schedule.listTitle")}</h2>
          {!loaded && items.length === 0 && <p>{text("schedule.loading")}</p>}
          {loaded && items.length === 0 && <p>{text("schedule.none")}</p>}
          {groups.map((group) => (
            <section key={group.label} aria-label={group.label}>
              <h3>{group.label}</h3>
              <ul>
                {group.items.map((item) => {
                  const failed = item.status === "failed";
                  const files = fileSummary(item);
                  const editable = !item.hold && item.kind !== "voice";
                  return (
                    <li key={item.id} className="scheduled-item" data-failed={failed ? "" : undefined}>
                      <span className="scheduled-time">
                        {failed && <span aria-hidden="true">⚠ </span>}
                        {formatTime(lang, new Date(item.send_at))}
                      </span>
                      {files && <span className="scheduled-files">{files}</span>}
                      {editing?.id === item.id ? (
                        <textarea
                          className="scheduled-edit"
                          dir="auto"
                          aria-label={text("schedule.editLabel")}
                          value={editing.body}
                          autoFocus
                          onChange={(event) => setEditing({ id: item.id, body: event.target.value })}
                          onKeyDown={(event) => {
                            if (event.key === "Enter" && !event.shiftKey) {
                              event.preventDefault();
                              void saveEdit();
                            } else if (event.key === "Escape") {
                              event.preventDefault();
                              event.stopPropagation();
                              setEditing(null);
                            }
                          }}
                        />
                      ) : (
                        item.body && <bdi className="scheduled-body">{item.body}</bdi>
                      )}
                      {failed && (
                        <span className="scheduled-failed">
                          {text("schedule.couldNotSend", { why: errorText(item.failure_code ?? "") })}
                        </span>
                      )}
                      <span className="scheduled-actions">
                        <button
                          type="button"
                          className="link-button"
                          onClick={() => void act(() => chatApi.sendScheduledNow(item.id), text("schedule.sentNow"))}
                        >
                          {text("schedule.sendNow")}
                        </button>
                        <button type="button" className="link-button" onClick={() => setMoving(item)}>
                          {text(failed ? "schedule.retryAt" : "schedule.move")}
                        </button>
                        {editable && (
                          <button
                            type="button"
                            className="link-button"
                            onClick={() => setEditing({ id: item.id, body: item.body ?? "" })}
                          >
                            {text("schedule.edit")}
                          </button>
                        )}
                        <button
                          type="button"
                          className="link-button"
                          onClick={() => void act(() => chatApi.cancelScheduled(item.id), text("schedule.deleted"))}
                        >
                          {text("schedule.delete")}
                        </button>
                      </span>
                    </li>
                  );
                })}
              </ul>
            </section>
          ))}
          <div className="dialog-actions">
            <button type="button" className="button" onClick={onClose}>
              {text("common.close")}
            </button>
          </div>
        </div>
      </Dialog>
      {moving && (
        <ScheduleDialog
          mode={moving.status === "failed" ? "retry" : "move"}
          current={new Date(moving.send_at)}
          onClose={() => setMoving(null)}
          onConfirm={(when) => {
            const id = moving.id;
            setMoving(null);
            void act(() => chatApi.reschedule(id, when.toISOString()));
          }}
        />
      )}
    </>
  );
}

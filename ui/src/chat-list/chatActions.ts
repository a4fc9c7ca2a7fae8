// The row menu's commands and their notices. Failures name their error, or the general text.

import { CommandError, chatApi, foldersApi, type Uuid } from "../commands";
import type { FolderDef } from "../stores/chatRecords";
import { errorTextKey, t, type TextKey } from "../i18n";
import { showToast } from "../stores/toastStore";

function failText(caught: unknown, fallback: TextKey): string {
  if (caught instanceof CommandError) {
    const key = errorTextKey(caught.code);
    if (key !== "error.generic") return t(key);
  }
  return t(fallback);
}

export async function runChatAction(
  action: () => Promise<unknown>,
  done: TextKey | null,
  fallback: TextKey = "org.failed",
): Promise<void> {
  try {
    await action();
    if (done) showToast("ok", t(done));
  } catch (caught) {
    showToast("error", failText(caught, fallback));
  }
}

export const forever = "9999-12-31T23:59:59Z";

export const chatActions = {
  setPins: (folderId: Uuid | null, ids: Uuid[]) =>
    runChatAction(() => chatApi.setPins(folderId, ids), null, "org.pinsFailed"),
  markRead: (id: Uuid, seq: number) => runChatAction(() => chatApi.markRead(id, seq), null),
  markUnread: (id: Uuid) => runChatAction(() => chatApi.markUnread(id, true), null),
  mute: (id: Uuid, on: boolean) =>
    runChatAction(
      () => chatApi.changeSettings(id, { kind: "mute", until: on ? forever : null }),
      on ? "mute.done" : "mute.undone",
      "mute.failed",
    ),
  archive: (id: Uuid, on: boolean) =>
    runChatAction(() => chatApi.archive(id, on), on ? "org.archived" : "org.unarchived"),
  updateFolder: (id: Uuid, def: FolderDef) => runChatAction(() => foldersApi.update(id, def), null, "folders.failed"),
};

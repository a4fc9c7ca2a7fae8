// The folders settings page: the folders in their order with moving, editing and deleting,
// and the suggested folders while there is room for more.

import { useEffect, useState } from "react";
import { foldersApi } from "../commands";
import { showFailure } from "../stores/toastStore";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { chatStore } from "../stores/chatStore";
import { foldersOf, inFolder } from "../stores/chatList.rules";
import type { Folder, FolderDef } from "../stores/chatRecords";
import { ConfirmDeleteDialog } from "../widgets/ConfirmDeleteDialog";
import { MoveButtons } from "../widgets/MoveButtons";
import { showToast } from "../stores/toastStore";
import { movedTo } from "../lib/dragOrder.rules";
import { suggestionsFor } from "./folderSuggestions";
import { OrganiseDialogs } from "./OrganiseDialogs";
import { maxFolders, openFolderEditor, openNewFolder } from "../stores/organiseDialogs";
import { useDragOrder } from "../lib/useDragOrder";
import "./folders.css";

export function FoldersSection() {
  const text = useText();
  const list = useStore(chatStore, (s) => s.folders);
  const conversations = useStore(chatStore, (s) => s.conversations);
  const [deleting, setDeleting] = useState<Folder | null>(null);
  const folders = foldersOf(list);

  useEffect(() => {
    if (chatStore.get().folders === null) void foldersApi.refresh().catch(() => undefined);
  }, []);

  const remove = async (folder: Folder) => {
    try {
      await foldersApi.remove(folder.id);
      showToast("ok", text("folders.deleted"));
    } catch (caught) {
      showFailure(caught);
    }
  };
  const reorder = (ids: string[]) => void foldersApi.reorder(ids).catch(showFailure);
  const drag = useDragOrder<HTMLUListElement>(
    folders.map((f) => f.id),
    reorder,
  );
  const move = (index: number, by: -1 | 1) =>
    reorder(
      movedTo(
        folders.map((f) => f.id),
        index,
        index + by,
      ),
    );
  const add = async (def: FolderDef) => {
    try {
      await foldersApi.create(def);
      showToast("ok", text("folders.saved"));
    } catch (caught) {
      showFailure(caught);
    }
  };
  const now = Date.now();
  const offered = suggestionsFor(folders, (key) => text(key), maxFolders);

  return (
    <section className="settings-section folders-section" aria-labelledby="folders-title">
      <h2 id="folders-title" className="settings-title">
        {text("settings.folders")}
      </h2>
      <p className="folder-note">{text("folders.note")}</p>
      {folders.length === 0 && <p className="folder-note">{text("folders.empty")}</p>}
      <ul className="settings-card settings-list" {...drag.containerProps}>
        {folders.map((folder, index) => {
          const count = [...conversations.values()].filter((chat) => inFolder(folder, chat, now)).length;
          return (
            <li key={folder.id} className="settings-list-row" data-drag-id={folder.id}>
              <span className="folders-grip" aria-hidden="true">
                ⋮⋮
              </span>
              <span className="settings-list-text">
                <bdi className="settings-list-title">{folder.name}</bdi>
                <span className="settings-row-note">{text("folders.chats", { n: count })}</span>
              </span>
              <MoveButtons
                index={index}
                count={folders.length}
                upLabel={text("folders.moveUp", { name: folder.name })}
                downLabel={text("folders.moveDown", { name: folder.name })}
                onMove={(by) => move(index, by)}
              />
              <button
                type="button"
                className="button"
                aria-label={text("folders.editName", { name: folder.name })}
                onClick={() => openFolderEditor(folder)}
              >
                {text("folders.edit")}
              </button>
              <button
                type="button"
                className="button"
                aria-label={text("folders.deleteName", { name: folder.name })}
                onClick={() => setDeleting(folder)}
              >
                {text("folders.delete")}
              </button>
            </li>
          );
        })}
      </ul>
      {folders.length < maxFolders && (
        <button type="button" className="button folders-create" onClick={() => openNewFolder()}>
          {text("folders.create")}
        </button>
      )}
      {offered.length > 0 && (
        <>
          <h3 className="settings-subtitle">{text("folders.suggested")}</h3>
          <ul className="settings-card settings-list">
            {offered.map((s) => (
              <li key={s.name} className="settings-list-row">
                <span className="settings-list-text">
                  <span className="settings-list-title">{text(s.name)}</span>
                  <span className="settings-row-note">{text(s.body)}</span>
                </span>
                <button type="button" className="button" onClick={() => void add({ ...s.def, name: text(s.name) })}>
                  {text("folders.add")}
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
      {deleting && (
        <ConfirmDeleteDialog
          title={text("folders.deleteName", { name: deleting.name })}
          body={text("folders.deleteBody")}
          cancelLabel={text("folders.cancel")}
          deleteLabel={text("folders.delete")}
          onDelete={() => void remove(deleting)}
          onClose={() => setDeleting(null)}
        />
      )}
      <OrganiseDialogs />
    </section>
  );
}

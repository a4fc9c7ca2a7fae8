// The folder editor ("New folder" or "Edit folder"): name, icon, the chats it takes by kind or
// one by one, the chats it leaves out and what it hides. A bad name gets its text before any
// call; saving creates or updates the folder.

import { IconButton } from "../widgets/IconButton";
import { useId, useMemo, useState } from "react";
import { asCommandError, foldersApi } from "../commands";
import { errorText, useLanguage, useText, type TextKey } from "../i18n";
import { useStore } from "../lib/store";
import { chatName } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import type { Folder } from "../stores/chatRecords";
import { Dialog } from "../widgets/Dialog";
import { showToast } from "../stores/toastStore";
import {
  chatsMatching,
  checkFolderName,
  dropChat,
  folderDefOf,
  folderIconGlyphs,
  folderIcons,
  folderKinds,
  folderNameFieldMax,
  newFolderDef,
  pickChat,
  shownNow,
  type FolderDef,
} from "./folderEditor.rules";
import "./folders.css";

const kindText: Record<(typeof folderKinds)[number], TextKey> = {
  dm: "folders.typeDm",
  group: "folders.typeGroup",
  saved: "folders.typeSaved",
};

const pickerMax = 8;

function ChatPicker({
  label,
  picked,
  onPick,
  onDrop,
  empty,
}: {
  label: TextKey;
  picked: readonly string[];
  onPick: (id: string) => void;
  onDrop: (id: string) => void;
  empty?: TextKey;
}) {
  const text = useText();
  const lang = useLanguage();
  const conversations = useStore(chatStore, (s) => s.conversations);
  const [filter, setFilter] = useState("");
  const titled = useMemo(
    () => [...conversations.values()].map((chat) => ({ id: chat.id, title: chatName(chat, text) })),
    [conversations, text],
  );
  const offers = filter.trim() === "" ? [] : chatsMatching(titled, filter, lang).filter((c) => !picked.includes(c.id));
  return (
    <fieldset className="folder-picker">
      <legend>{text(label)}</legend>
      {picked.length === 0 && empty && <p className="folder-note">{text(empty)}</p>}
      <ul className="folder-chips">
        {picked.map((id) => {
          const title = titled.find((c) => c.id === id)?.title ?? "";
          return (
            <li key={id}>
              <bdi>{title}</bdi>
              <IconButton label={text("folders.removeChat", { name: title })} onClick={() => onDrop(id)}>
                ✕
              </IconButton>
            </li>
          );
        })}
      </ul>
      <input
        type="text"
        dir="auto"
        aria-label={text("folders.addChats")}
        placeholder={text("folders.addChats")}
        value={filter}
        onChange={(event) => setFilter(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter" && offers[0]) {
            event.preventDefault();
            onPick(offers[0].id);
            setFilter("");
          }
        }}
      />
      {offers.length > 0 && (
        <ul className="folder-offers">
          {offers.slice(0, pickerMax).map((offer) => (
            <li key={offer.id}>
              <button
                type="button"
                className="link-button"
                onClick={() => {
                  onPick(offer.id);
                  setFilter("");
                }}
              >
                <bdi>{offer.title}</bdi>
              </button>
            </li>
          ))}
        </ul>
      )}
    </fieldset>
  );
}

export function FolderEditor({
  folder = null,
  includeChatId = null,
  onClose,
}: {
  folder?: Folder | null;
  includeChatId?: string | null;
  onClose: () => void;
}) {
  const text = useText();
  const titleId = useId();
  const conversations = useStore(chatStore, (s) => s.conversations);
  const [def, setDef] = useState<FolderDef>(() => (folder ? folderDefOf(folder) : newFolderDef(includeChatId)));
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const check = checkFolderName(def.name);
  const change = (next: Partial<FolderDef>) => {
    setDef({ ...def, ...next });
    setProblem(null);
  };

  const save = async () => {
    if (!check.ok) {
      if (!check.empty) setProblem(errorText("folders.name_invalid"));
      return;
    }
    setBusy(true);
    const sent: FolderDef = { ...def, name: check.name };
    try {
      if (folder) await foldersApi.update(folder.id, sent);
      else await foldersApi.create(sent);
      showToast("ok", text("folders.saved"));
      onClose();
    } catch (caught) {
      setProblem(errorText(asCommandError(caught).code));
    } finally {
      setBusy(false);
    }
  };

  const nameError = !check.ok && !check.empty ? errorText("folders.name_invalid") : null;

  return (
    <Dialog labelledBy={titleId} onClose={onClose}>
      <form
        className="folder-editor"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <h2 id={titleId}>{text(folder ? "folders.edit" : "folders.create")}</h2>
        <label className="folder-field">
          <span>{text("folders.name")}</span>
          <input
            type="text"
            dir="auto"
            maxLength={folderNameFieldMax}
            value={def.name}
            aria-invalid={nameError !== null}
            onChange={(event) => change({ name: event.target.value })}
          />
        </label>
        {nameError && <p className="folder-problem">{nameError}</p>}
        <fieldset className="folder-icons">
          <legend>{text("folders.icon")}</legend>
          {folderIcons.map((icon) => (
            <label key={icon}>
              <input
                type="radio"
                name="folder-icon"
                aria-label={folderIconGlyphs[icon]}
                checked={def.icon === icon}
                onChange={() => change({ icon })}
              />
              <span aria-hidden="true">{folderIconGlyphs[icon]}</span>
            </label>
          ))}
        </fieldset>
        <fieldset>
          <legend>{text("folders.include")}</legend>
          <p className="folder-note">{text("folders.types")}</p>
          {folderKinds.map((kind) => (
            <label key={kind} className="folder-check">
              <input
                type="checkbox"
                checked={def.include_types.includes(kind)}
                onChange={(event) =>
                  change({
                    include_types: event.target.checked
                      ? [...def.include_types, kind]
                      : def.include_types.filter((k) => k !== kind),
                  })
                }
              />
              <span>{text(kindText[kind])}</span>
            </label>
          ))}
        </fieldset>
        <ChatPicker
          label="folders.pickChats"
          picked={def.include_chat_ids}
          onPick={(id) => change(pickChat(def, id, "include"))}
          onDrop={(id) => change(dropChat(def, id))}
        />
        <ChatPicker
          label="folders.exclude"
          picked={def.exclude_chat_ids}
          empty="folders.noneExcluded"
          onPick={(id) => change(pickChat(def, id, "exclude"))}
          onDrop={(id) => change(dropChat(def, id))}
        />
        {(
          [
            ["exclude_muted", "folders.hideMuted"],
            ["exclude_read", "folders.hideRead"],
            ["exclude_archived", "folders.hideArchived"],
          ] as const
        ).map(([field, key]) => (
          <label key={field} className="folder-check">
            <input
              type="checkbox"
              checked={def[field]}
              onChange={(event) => change({ [field]: event.target.checked })}
            />
            <span>{text(key)}</span>
          </label>
        ))}
        {problem && (
          <p className="folder-problem" role="alert">
            {problem}
          </p>
        )}
        <p className="folder-note">
          {text("folders.preview", { n: shownNow(def, conversations.values(), Date.now()) })}
        </p>
        <div className="dialog-actions">
          <button type="button" className="button" onClick={onClose}>
            {text("folders.cancel")}
          </button>
          <button type="submit" className="button primary" disabled={busy || (check.ok === false && check.empty)}>
            {text("folders.save")}
          </button>
        </div>
      </form>
    </Dialog>
  );
}

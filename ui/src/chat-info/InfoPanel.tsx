// The information panel at the end side of the open chat: who it is with, its notifications,
// encryption, rules, members and shared items, and the actions to block, report, clear, leave
// or delete.

import { IconButton } from "../widgets/IconButton";
import { useEffect, useState } from "react";
import { chatApi } from "../commands";
import { t, useLanguage, useText } from "../i18n";
import { useStore } from "../lib/store";
import type { Conversation, ConversationSummary, User } from "../stores/chatRecords";
import { chatPhotoId } from "../stores/chatAvatar";
import { chatName } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { closeInfo } from "../stores/shellStore";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { Icon } from "../widgets/icons";
import { askBlock, askReport } from "../stores/dialogStore";
import { ClearChatDialog } from "../widgets/ClearChatDialog";
import { readStatus, statusInForce } from "../stores/status.rules";
import { ConfirmDialog } from "../widgets/ConfirmDialog";
import { EncryptionSection } from "./EncryptionSection";
import { MembersSection } from "./MembersSection";
import { muteChoices, muteState, muteUntil } from "./muteChoices";
import { NotificationsSection } from "./NotificationsSection";
import { readModeration, ruleAllows, type ModerationRecord } from "./memberActions.rules";
import { runWithToast } from "../widgets/failureToast";
import { PopupMenu } from "../widgets/PopupMenu";
import { RenameDialog } from "./RenameDialog";
import { untilWords } from "./restrictionWords";
import { RulesSection } from "./RulesSection";
import { SharedSection } from "./SharedSection";
import { PhotoButton } from "../widgets/PhotoButton";
import { photoAllowed } from "../widgets/photoAllowed";
import { useMe } from "../stores/useMe";
import "./chatInfo.css";

const groupLike = new Set(["group", "channel", "other"]);

function MuteLine({ chat }: { chat: ConversationSummary }) {
  const text = useText();
  const lang = useLanguage();
  const state = muteState(chat.settings.muted_until, Date.now());
  if (state.kind === "off") return null;
  return (
    <p className="info-hero-note">
      {state.kind === "forever"
        ? text("mute.muted")
        : text("mute.until", { when: untilWords(lang, state.at, new Date()) })}
    </p>
  );
}

// The other person's extras, asked for each time the panel shows them.
function PersonExtras({ user }: { user: User }) {
  const [fresh, setFresh] = useState<User | null>(null);
  useEffect(() => {
    let live = true;
    chatApi
      .user(user.id)
      .then((answer) => live && setFresh(answer))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [user.id]);
  const shown = fresh ?? user;
  const status = readStatus(shown.custom_status);
  return (
    <>
      <p className="info-hero-sub ltr">@{shown.username}</p>
      {statusInForce(status, Date.now()) && (
        <p className="info-hero-note">{[status.emoji, status.text].filter(Boolean).join(" ")}</p>
      )}
      {shown.phone && <p className="info-hero-note ltr">{shown.phone}</p>}
    </>
  );
}

function ActionsRow({
  chat,
  canRename,
  canPhoto,
  title,
}: {
  chat: ConversationSummary;
  canRename: boolean;
  canPhoto: boolean;
  title: string;
}) {
  const text = useText();
  const [renaming, setRenaming] = useState(false);
  const muted = muteState(chat.settings.muted_until, Date.now()).kind !== "off";
  const setMute = (until: string | null) =>
    void runWithToast(
      () => chatApi.changeSettings(chat.id, { kind: "mute", until }),
      t(until ? "mute.done" : "mute.undone"),
      "mute.failed",
    );
  return (
    <div className="info-actions">
      {muted ? (
        <button type="button" className="button" onClick={() => setMute(null)}>
          {text("mute.unmute")}
        </button>
      ) : (
        <PopupMenu
          label={text("mute.for")}
          buttonText={text("mute.mute")}
          choices={muteChoices.map((choice) => ({
            key: choice.key,
            label: text(`mute.${choice.key}`),
            run: () => setMute(muteUntil(choice.key, Date.now())),
          }))}
        />
      )}
      {canPhoto && <PhotoButton kind="chat" id={chat.id} hasPhoto={chat.photo != null} />}
      {canRename && (
        <button type="button" className="button" onClick={() => setRenaming(true)}>
          {text("info.rename")}
        </button>
      )}
      {renaming && <RenameDialog chatId={chat.id} title={title} onClose={() => setRenaming(false)} />}
    </div>
  );
}

// "Delete chat", "Clear history" or "Delete group": the chat list's clear-or-delete dialog.
function ClearButton({ chat, deleteGroup = false }: { chat: ConversationSummary; deleteGroup?: boolean }) {
  const text = useText();
  const [open, setOpen] = useState(false);
  const label = deleteGroup ? "info.deleteGroup" : chat.kind === "dm" ? "chat.deleteChat" : "chat.clearHistory";
  return (
    <>
      <button type="button" className="info-footer-action danger" onClick={() => setOpen(true)}>
        {text(label)}
      </button>
      {open && <ClearChatDialog chatId={chat.id} deleteGroup={deleteGroup} onClose={() => setOpen(false)} />}
    </>
  );
}

// The owner by the moderation record, or by the member role when the chat has none.
function ownsChat(moderation: ModerationRecord | null, details: Conversation | undefined, meId: string): boolean {
  if (moderation) return Boolean(moderation.is_owner);
  return details?.members.some((m) => m.user.id === meId && m.role === "owner") ?? false;
}

function DirectFooter({ chat, person }: { chat: ConversationSummary; person: User }) {
  const text = useText();
  const contacts = useStore(chatStore, (s) => s.contacts);
  const blocked = useStore(chatStore, (s) => s.blocks?.some((b) => b.user.id === person.id) ?? false);
  const name = person.display_name;
  const contact = contacts?.some((c) => c.user.id === person.id) ?? false;
  return (
    <div className="info-footer">
      {contacts && !blocked && (
        <button
          type="button"
          className="info-footer-action"
          onClick={() =>
            void (contact
              ? runWithToast(() => chatApi.removeContact(person.id), t("contacts.removed", { name }))
              : runWithToast(() => chatApi.addContact(person.id), t("contacts.added", { name })))
          }
        >
          {text(contact ? "contacts.remove" : "contacts.add")}
        </button>
      )}
      {blocked ? (
        <button
          type="button"
          className="info-footer-action"
          onClick={() => void runWithToast(() => chatApi.unblock(person.id), t("block.undone", { name }))}
        >
          {text("block.unblockAction", { name })}
        </button>
      ) : (
        <button
          type="button"
          className="info-footer-action danger"
          onClick={() => askBlock({ userId: person.id, name })}
        >
          {text("block.action", { name })}
        </button>
      )}
      <button
        type="button"
        className="info-footer-action danger"
        onClick={() =>
          askReport({
            conversationId: chat.id,
            messageId: null,
            userId: person.id,
            name,
            encrypted: chat.encrypted === true,
          })
        }
      >
        {text("report.person", { name })}
      </button>
      <ClearButton chat={chat} />
    </div>
  );
}

function GroupFooter({ chat, title, owner }: { chat: ConversationSummary; title: string; owner: boolean }) {
  const text = useText();
  const [leaving, setLeaving] = useState(false);
  return (
    <div className="info-footer">
      <ClearButton chat={chat} />
      <button type="button" className="info-footer-action danger" onClick={() => setLeaving(true)}>
        {text("info.leave")}
      </button>
      {leaving && (
        <ConfirmDialog
          title={text("info.leaveTitle", { name: title })}
          body={text("info.leaveBody")}
          action={text("common.leave")}
          run={() => chatApi.leave(chat.id)}
          onClose={() => setLeaving(false)}
        />
      )}
      {owner && chat.kind === "group" && <ClearButton chat={chat} deleteGroup />}
    </div>
  );
}

export function InfoPanel({ id, meId }: { id: string; meId: string }) {
  const text = useText();
  const chat = useStore(chatStore, (s) => s.conversations.get(id));
  const details = useStore(chatStore, (s) => s.details.get(id));
  const creator = useStore(chatStore, (s) => {
    const by = s.details.get(id)?.created_by;
    return by ? s.details.get(id)?.members.find((m) => m.user.id === by)?.user.display_name : undefined;
  });
  useEffect(() => {
    if (!chatStore.get().details.has(id)) chatApi.loadDetails([id]).catch(() => undefined);
  }, [id]);
  const group = chat ? groupLike.has(chat.kind) : false;
  const myRole = useMe()?.role ?? null;
  const panelTitle = text(group ? "info.titleGroup" : "info.titleDm");
  const title = chat ? chatName(chat, text) : "";
  // The details carry the record as the last member change answered it; the row may lag behind.
  const moderation = readModeration(details?.moderation ?? chat?.moderation);
  return (
    <div className="info-slot">
      <aside className="side-panel info-panel" aria-label={panelTitle}>
        <header className="side-panel-head">
          <h2>{panelTitle}</h2>
          <IconButton label={text("info.close")} onClick={closeInfo}>
            <Icon name="close" />
          </IconButton>
        </header>
        {chat && (
          <div className="info-body">
            <div className="info-hero">
              <Avatar id={chat.id} name={title} photoUrl={photoUrl(chatPhotoId(chat))} size="lg" />
              <h3 className="info-hero-title">
                <bdi>{title}</bdi>
              </h3>
              {group && creator && <p className="info-hero-sub">{text("info.groupMeta", { name: creator })}</p>}
              {chat.kind === "dm" && chat.other_user && <PersonExtras user={chat.other_user} />}
              <MuteLine chat={chat} />
            </div>
            {chat.kind !== "saved" && (
              <ActionsRow
                chat={chat}
                title={title}
                canRename={group && ruleAllows(moderation, "edit_info")}
                canPhoto={photoAllowed(chat.kind, myRole, ruleAllows(moderation, "edit_info"))}
              />
            )}
            {chat.kind !== "saved" && <NotificationsSection chat={chat} group={group} />}
            <EncryptionSection chat={chat} />
            {group && moderation && <RulesSection chatId={chat.id} kind={chat.kind} moderation={moderation} />}
            {group && details && (
              <MembersSection
                details={details}
                moderation={moderation}
                meId={meId}
                channel={chat.kind === "channel"}
                encrypted={chat.encrypted === true}
              />
            )}
            <SharedSection chatId={chat.id} meId={meId} />
            {chat.kind === "dm" && chat.other_user ? (
              <DirectFooter chat={chat} person={chat.other_user} />
            ) : group ? (
              <GroupFooter chat={chat} title={title} owner={ownsChat(moderation, details, meId)} />
            ) : (
              <div className="info-footer">
                <ClearButton chat={chat} />
              </div>
            )}
          </div>
        )}
      </aside>
    </div>
  );
}

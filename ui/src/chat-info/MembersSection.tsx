// The members of a group-like chat: the count, "Add" when adding is allowed, and one row per
// member with presence, role tags, the restriction note and the actions the person may take.

import { useState } from "react";
import { chatApi } from "../commands";
import { t, useLanguage, useText, type TextKey } from "../i18n";
import { WindowedList } from "../lib/WindowedList";
import { useStore } from "../lib/store";
import type { Conversation, Member } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { Dialog } from "../widgets/Dialog";
import { setAddMembers } from "../stores/dialogStore";
import { ConfirmDialog } from "../widgets/ConfirmDialog";
import {
  isRestricted,
  memberActions,
  orderMembers,
  restrictChoices,
  ruleAllows,
  type MemberAction,
  type ModerationRecord,
} from "./memberActions.rules";
import { runWithToast } from "../widgets/failureToast";
import { PopupMenu, type MenuChoice } from "../widgets/PopupMenu";
import { untilWords } from "./restrictionWords";
import { useChatPeople } from "./useChatPeople";

const memberRowPx = 56;

type Asking = { kind: "remove" | "owner" | "restrict"; member: Member } | null;

function spanWords(seconds: number | null): string {
  return seconds === null ? t("span.forever") : t("span.for", { dur: t(`dur.${seconds}` as TextKey) });
}

function RestrictNote({ member }: { member: Member }) {
  const text = useText();
  const lang = useLanguage();
  if (!member.restricted_until || !isRestricted(member, Date.now())) return null;
  const at = new Date(member.restricted_until);
  return (
    <span className="info-member-note">
      {at.getUTCFullYear() >= 9000
        ? text("mod.restrictedForever")
        : text("mod.restricted", { when: untilWords(lang, at, new Date()) })}
    </span>
  );
}

function MemberRow({
  member,
  meId,
  actions,
  online,
  channel,
  notSetUp,
  onAction,
}: {
  member: Member;
  meId: string;
  actions: MemberAction[];
  online: boolean;
  channel: boolean;
  notSetUp: boolean;
  onAction: (action: MemberAction, member: Member) => void;
}) {
  const text = useText();
  const name = member.user.display_name;
  const labels: Record<MemberAction, string> = {
    toggleAdmin: text(member.admin ? "mod.removeAdmin" : "mod.makeAdmin"),
    makeOwner: text("mod.makeOwner"),
    restrict: text("mod.restrict"),
    lift: text("mod.lift"),
    remove: text(channel ? "mod.removeFromChannel" : "mod.removeFromGroup"),
  };
  const tag = member.role === "owner" ? "info.owner" : member.admin ? "mod.admin" : null;
  return (
    <div className="info-member" tabIndex={-1} data-online={online || undefined}>
      <Avatar id={member.user.id} name={name} photoUrl={photoUrl(member.user.photo?.id)} size="sm" />
      <div className="info-member-text">
        <bdi className="info-member-name">{member.user.id === meId ? text("info.you", { name }) : name}</bdi>
        <span className="info-member-user ltr">@{member.user.username}</span>
        <RestrictNote member={member} />
      </div>
      {notSetUp && (
        <span className="info-tag info-tag-e2e" title={text("e2e.memberNotSetUpNote")}>
          {text("e2e.memberNotSetUp")}
        </span>
      )}
      {tag && <span className="info-tag">{text(tag)}</span>}
      {actions.length > 0 && (
        <PopupMenu
          label={text("mod.options", { name })}
          className="icon-button"
          choices={actions.map<MenuChoice>((action) => ({
            key: action,
            label: labels[action],
            danger: action === "remove",
            run: () => onAction(action, member),
          }))}
        />
      )}
    </div>
  );
}

function RestrictDialog({ chatId, member, onClose }: { chatId: string; member: Member; onClose: () => void }) {
  const text = useText();
  const name = member.user.display_name;
  return (
    <Dialog labelledBy="restrict-title" onClose={onClose}>
      <h2 id="restrict-title">{text("mod.restrictFor", { name })}</h2>
      <div className="info-choices">
        {restrictChoices.map((seconds) => (
          <button
            key={String(seconds)}
            type="button"
            className="button"
            onClick={() => {
              onClose();
              void runWithToast(
                () => chatApi.restrictMember(chatId, member.user.id, seconds),
                t("mod.restrictedToast", { name, span: spanWords(seconds) }),
              );
            }}
          >
            {text(seconds === null ? "mod.forever" : (`mod.for${seconds}` as TextKey))}
          </button>
        ))}
      </div>
    </Dialog>
  );
}

export function MembersSection({
  details,
  moderation,
  meId,
  channel,
  encrypted,
}: {
  details: Conversation;
  moderation: ModerationRecord | null;
  meId: string;
  channel: boolean;
  encrypted: boolean;
}) {
  const text = useText();
  const lang = useLanguage();
  const online = useStore(chatStore, (s) => s.online);
  const [asking, setAsking] = useState<Asking>(null);
  const me = details.members.find((m) => m.user.id === meId);
  const members = orderMembers(details.members, meId, lang);
  const now = Date.now();
  const chatId = details.id;
  const setUp = useChatPeople(chatId, encrypted, details.member_count || details.members.length);

  const onAction = (action: MemberAction, member: Member) => {
    const name = member.user.display_name;
    switch (action) {
      case "toggleAdmin": {
        const admin = !member.admin;
        void runWithToast(
          () => chatApi.setMemberAdmin(chatId, member.user.id, admin),
          t(admin ? "mod.madeAdmin" : "mod.removedAdmin", { name }),
        );
        return;
      }
      case "lift":
        void runWithToast(() => chatApi.unrestrictMember(chatId, member.user.id), t("mod.liftedToast", { name }));
        return;
      case "makeOwner":
        setAsking({ kind: "owner", member });
        return;
      case "restrict":
        setAsking({ kind: "restrict", member });
        return;
      case "remove":
        setAsking({ kind: "remove", member });
        return;
    }
  };

  return (
    <section className="info-section" aria-labelledby="info-members-title">
      <div className="info-section-head">
        <h3 id="info-members-title">
          {text("info.members")} <span className="info-count">{details.member_count || details.members.length}</span>
        </h3>
        {ruleAllows(moderation, "add_members") && (
          <button type="button" className="button" onClick={() => setAddMembers(chatId)}>
            {text("info.add")}
          </button>
        )}
      </div>
      <WindowedList
        items={members}
        itemKey={(m) => m.user.id}
        renderItem={(member) => (
          <MemberRow
            member={member}
            meId={meId}
            online={online.has(member.user.id)}
            channel={channel}
            notSetUp={setUp !== null && !setUp.has(member.user.id)}
            actions={memberActions(moderation, me, member, meId, now)}
            onAction={onAction}
          />
        )}
        selectedKey={null}
        focusSelector=".info-member"
        estimatePx={memberRowPx}
        label={text("info.members")}
        className="info-members"
        itemClassName="info-members-item"
        spacerClassName="info-members-spacer"
      />
      {asking?.kind === "remove" && (
        <ConfirmDialog
          title={text("info.removeTitle", { name: asking.member.user.display_name })}
          body={text("info.removeBody")}
          action={text(channel ? "mod.removeFromChannel" : "mod.removeFromGroup")}
          run={() => chatApi.removeMember(chatId, asking.member.user.id)}
          onClose={() => setAsking(null)}
        />
      )}
      {asking?.kind === "owner" && (
        <ConfirmDialog
          title={text("mod.ownerTitle", { name: asking.member.user.display_name })}
          body={text("mod.ownerBody")}
          action={text("mod.ownerConfirm")}
          kind="primary"
          run={() => chatApi.transferOwnership(chatId, asking.member.user.id)}
          onClose={() => setAsking(null)}
        />
      )}
      {asking?.kind === "restrict" && (
        <RestrictDialog chatId={chatId} member={asking.member} onClose={() => setAsking(null)} />
      )}
    </section>
  );
}

// Which entries the message menu offers.

import type { Message } from "../../stores/chatRecords";
import { sendRestriction, type Moderation } from "../../lib/restriction.rules";

export const quickReactions = ["👍", "❤️", "😂", "😮", "😢", "🙏"] as const;

export interface MenuAbilities {
  canReact: boolean;
  canSend: boolean;
  // The chat has no moderation record, the person can moderate, or pinning is open to all.
  canPin: boolean;
}

export interface MenuContext extends MenuAbilities {
  meId: string;
  chatKind: string;
  encrypted: boolean;
  inThreadPanel: boolean;
  now: number;
  receiptsOn: boolean;
  // The own message counts as read in this chat.
  read: boolean;
}

export type MenuEntry =
  "react" | "reply" | "thread" | "copy" | "forward" | "pin" | "whoRead" | "readAt" | "select" | "edit" | "delete";

const groupLike = new Set(["group", "channel"]);

export function menuEntries(message: Message, ctx: MenuContext): Set<MenuEntry> {
  const entries = new Set<MenuEntry>();
  if (message.deleted_at) return entries;
  const own = message.sender_id === ctx.meId;
  const sticker = message.sticker != null;
  const hasReplies = ((message.thread as { reply_count?: number } | null | undefined)?.reply_count ?? 0) > 0;
  if (ctx.canReact) entries.add("react");
  if (!ctx.inThreadPanel && ctx.canSend) entries.add("reply");
  const mayStartThread =
    groupLike.has(ctx.chatKind) &&
    !ctx.encrypted &&
    !ctx.inThreadPanel &&
    !message.thread_root_id &&
    message.kind !== "system" &&
    ctx.canSend;
  if (mayStartThread || hasReplies) entries.add("thread");
  const hasBody = typeof message.body === "string" && message.body !== "";
  if (!sticker && (message.kind === "text" || (message.kind === "file" && hasBody))) entries.add("copy");
  if (!ctx.encrypted) entries.add("forward");
  if (ctx.canPin) entries.add("pin");
  if (own && ctx.receiptsOn && groupLike.has(ctx.chatKind)) entries.add("whoRead");
  if (own && ctx.receiptsOn && ctx.read && ctx.chatKind === "dm") entries.add("readAt");
  if (!ctx.inThreadPanel) entries.add("select");
  const editableUntil = typeof message.editable_until === "string" ? Date.parse(message.editable_until) : NaN;
  if (own && message.kind === "text" && !sticker && editableUntil > ctx.now && !ctx.inThreadPanel) entries.add("edit");
  entries.add("delete");
  return entries;
}

// What the person may do in a chat, from its moderation record (none means unmoderated).
export function abilitiesFor(moderation: Moderation | null | undefined, now: number): MenuAbilities {
  const restriction = sendRestriction(moderation, false, now);
  const restricted = restriction.kind === "restricted";
  const pinForAdmins = (moderation?.permissions as { pin?: string } | null | undefined)?.pin === "admins";
  return {
    canReact: !restricted,
    canSend: restriction.kind === "none",
    canPin: !moderation || moderation.can_moderate === true || !pinForAdmins,
  };
}

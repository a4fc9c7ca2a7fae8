// What a message bubble shows, decided from the message record alone so the views stay thin.

import { translate, type TextKey, type TextParams } from "../../i18n";
import type { Message, RowMessage } from "../../stores/chatRecords";
import type { Uuid } from "../../commands";
import { withoutFences } from "../format/format.rules";
import { messageSticker, type StickerRef } from "../stickers/stickerMessage";

export interface Reaction {
  emoji: string;
  count: number;
  user_ids: string[];
}

export interface Poll {
  question: string;
  options: Array<{ text: string; voters: string[] }>;
  multi: boolean;
  my_choices: number[];
  voters: number;
}

export interface Text {
  key: TextKey;
  params?: TextParams;
}

const str = (value: unknown): string | null => (typeof value === "string" ? value : null);

export function messagePoll(message: Pick<RowMessage, "poll">): Poll | null {
  const poll = message.poll as Poll | null | undefined;
  return poll && typeof poll === "object" && Array.isArray(poll.options) ? poll : null;
}

export function messageReactions(message: Message): Reaction[] {
  return Array.isArray(message.reactions) ? (message.reactions as Reaction[]) : [];
}

export type BodyView =
  | { kind: "deleted"; text: Text }
  | { kind: "encrypted" }
  | { kind: "poll"; poll: Poll }
  | { kind: "hidden"; caption: string | null }
  | { kind: "sticker"; sticker: StickerRef }
  | { kind: "media"; caption: string | null }
  | { kind: "text"; body: string; linkPreview: boolean };

// The first rule that applies decides the body.
export function bodyView(message: Message, unacceptedRequest: boolean): BodyView {
  if (message.deleted_at) {
    const byAdmin = message.deleted_by != null && message.deleted_by !== message.sender_id;
    return { kind: "deleted", text: { key: byAdmin ? "chat.deletedByAdmin" : "chat.deleted" } };
  }
  if (message.kind === "encrypted") return { kind: "encrypted" };
  const poll = messagePoll(message);
  if (poll) return { kind: "poll", poll };
  const sticker = messageSticker(message);
  const media = message.kind === "file" || message.kind === "voice";
  const caption = str(message.body) || null;
  if (unacceptedRequest && (sticker || media)) return { kind: "hidden", caption: sticker ? null : caption };
  if (sticker) return { kind: "sticker", sticker };
  if (media) return { kind: "media", caption };
  return {
    kind: "text",
    body: str(message.body) ?? "",
    linkPreview: message.link_preview != null && !unacceptedRequest,
  };
}

export type Tick = "read" | "sent" | null;

export function messageTick(message: Message, meId: string, savedChat: boolean, read: boolean): Tick {
  if (message.sender_id !== meId || message.deleted_at || savedChat) return null;
  return read ? "read" : "sent";
}

// ---- polls ----

// The whole new choice list after pressing an option.
export function nextChoices(poll: Poll, option: number): number[] {
  const mine = poll.my_choices;
  if (poll.multi) {
    const next = mine.includes(option) ? mine.filter((choice) => choice !== option) : [...mine, option];
    return next.sort((a, b) => a - b);
  }
  return mine.length === 1 && mine[0] === option ? [] : [option];
}

// The poll as shown at once after a vote, before the server's update arrives.
export function pollAfterVote(poll: Poll, meId: string, choices: number[]): Poll {
  const hadVoted = poll.my_choices.length > 0;
  const options = poll.options.map((option, index) => {
    const voters = option.voters.filter((id) => id !== meId);
    return { ...option, voters: choices.includes(index) ? [...voters, meId] : voters };
  });
  let voters = poll.voters;
  if (!hadVoted && choices.length > 0) voters += 1;
  if (hadVoted && choices.length === 0) voters = Math.max(0, voters - 1);
  return { ...poll, options, my_choices: choices, voters };
}

export function pollPercent(count: number, voters: number): number {
  return voters > 0 ? Math.round((count * 100) / voters) : 0;
}

// ---- system lines ----

export type SystemView = { kind: "call"; event: Record<string, unknown> } | { kind: "line"; text: Text };

const isolate = (name: string) => `\u2068${name}\u2069`;
const namedDurations = new Set([10, 30, 60, 300, 900, 3600, 86400, 604800]);

// A named duration ("30 seconds") for the usual slow-mode steps, else m:ss.
export function slowDuration(seconds: number): Text | { plain: string } {
  if (namedDurations.has(seconds)) return { key: `dur.${seconds}` as TextKey };
  const whole = Math.max(0, Math.round(seconds));
  return { plain: `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}` };
}

export interface SystemContext {
  meId: string;
  nameOf: (userId: string) => string;
  // Joins names with the language's conjunction list.
  joinNames: (names: string[]) => string;
  // Renders a text, for the parts that are themselves texts.
  render: (text: Text) => string;
  formatWhen: (when: Date) => string;
}

const spanSteps = [3600, 86400, 604800];

function restrictionSpan(until: string | null, sentAt: string, ctx: SystemContext): string {
  const end = until ? Date.parse(until) : NaN;
  if (!Number.isFinite(end) || new Date(end).getUTCFullYear() >= 9000) return ctx.render({ key: "span.forever" });
  const seconds = (end - Date.parse(sentAt)) / 1000;
  const step = spanSteps.find((length) => Math.abs(seconds - length) <= 60);
  if (step !== undefined)
    return ctx.render({ key: "span.for", params: { dur: ctx.render({ key: `dur.${step}` as TextKey }) } });
  return ctx.render({ key: "span.until", params: { when: ctx.formatWhen(new Date(end)) } });
}

// The event of a system message's JSON text, whose fields are checked one by one as they are read.
function parseEvent(body: string | null): Record<string, unknown> | null {
  if (body === null) return null;
  try {
    const parsed: unknown = JSON.parse(body);
    return typeof parsed === "object" && parsed !== null && !Array.isArray(parsed)
      ? (parsed as Record<string, unknown>)
      : null;
  } catch {
    return null;
  }
}

const updated: SystemView = { kind: "line", text: { key: "chat.systemMessage" } };

export function systemView(message: Message, ctx: SystemContext): SystemView {
  const event = parseEvent(message.body);
  if (!event) return updated;
  const actorId = message.sender_id;
  const byMe = actorId === ctx.meId;
  const actor = isolate(ctx.nameOf(actorId));
  const line = (base: string, params: TextParams = {}, target?: string): SystemView => {
    const variant = target === ctx.meId && !byMe ? "You" : byMe ? "ByMe" : "";
    return { kind: "line", text: { key: `system.${base}${variant}` as TextKey, params: { actor, ...params } } };
  };
  const targeted = (base: string, extra: TextParams = {}): SystemView => {
    const target = str(event.user_id);
    if (target === null) return updated;
    return line(base, { name: isolate(ctx.nameOf(target)), ...extra }, target);
  };
  switch (event.event) {
    case "members.added": {
      const ids = event.user_ids;
      if (!Array.isArray(ids) || ids.length === 0 || !ids.every((id) => typeof id === "string")) return updated;
      const others = (ids as string[]).map((id) =>
        id === ctx.meId ? ctx.render({ key: "system.you" }) : isolate(ctx.nameOf(id)),
      );
      if (!byMe && ids.length === 1 && ids[0] === ctx.meId) return line("added", {}, ctx.meId);
      return line("added", { name: ctx.joinNames(others) });
    }
    case "member.removed":
      return targeted("removed");
    case "member.left":
      return { kind: "line", text: { key: byMe ? "system.leftMe" : "system.left", params: { actor } } };
    case "group.created":
    case "group.renamed": {
      const title = str(event.title);
      if (title === null) return updated;
      return line(event.event === "group.created" ? "created" : "renamed", { title: isolate(title) });
    }
    case "photo.changed":
      return line(event.removed === true ? "photoRemoved" : "photo");
    case "member.promoted":
      return targeted("promoted");
    case "member.demoted":
      return targeted("demoted");
    case "owner.changed":
      return targeted("owner");
    case "member.unrestricted":
      return targeted("unrestricted");
    case "member.restricted":
      return targeted("restricted", { span: restrictionSpan(str(event.until), str(message.created_at) ?? "", ctx) });
    case "slow_mode.changed": {
      if (typeof event.seconds !== "number" || !Number.isFinite(event.seconds)) return updated;
      const seconds = Math.max(0, event.seconds);
      if (seconds === 0) return line("slowOff");
      const dur = slowDuration(seconds);
      return line("slowOn", { dur: "plain" in dur ? dur.plain : ctx.render(dur) });
    }
    case "permissions.changed":
      return line("rules");
    case "call":
      return str(event.call_id) === null ? updated : { kind: "call", event };
    default:
      return updated;
  }
}

// ---- failed outbox entries ----

export interface SendRestriction {
  // The chat's current send restriction text, when one is known.
  restrictionText: string | null;
  slowModeSeconds: number;
}

export function failedReason(
  code: string | undefined,
  chat: SendRestriction,
): Text | { plain: string } | { error: string } {
  if (code === "conversation.slow_mode") {
    const dur = slowDuration(chat.slowModeSeconds);
    if (chat.slowModeSeconds > 0 && !("plain" in dur)) {
      const key = dur.key;
      return { key: "mod.slowFailed", params: { dur: (lang) => translate(lang, key) } };
    }
    return { error: code };
  }
  if (code === "conversation.restricted" || code === "conversation.admins_only") {
    if (chat.restrictionText) return { plain: chat.restrictionText };
    return code === "conversation.admins_only" ? { key: "mod.onlyAdmins" } : { error: code };
  }
  return { error: code ?? "internal" };
}

// ---- delete dialog ----

export interface DeleteContext {
  meId: string;
  savedChat: boolean;
  directChat: boolean;
  canModerate: boolean;
  deleteWindowSeconds: number;
  now: number;
}

export function mayDeleteForEveryone(message: Message, ctx: DeleteContext): boolean {
  if (message.deleted_at || message.kind === "system") return false;
  if (message.sender_id === ctx.meId) {
    if (ctx.savedChat || ctx.deleteWindowSeconds <= 0) return true;
    const created = Date.parse(str(message.created_at) ?? "");
    return Number.isFinite(created) && ctx.now - created < ctx.deleteWindowSeconds * 1000;
  }
  return ctx.canModerate && !ctx.savedChat;
}

export interface DeletePlan {
  forEveryone: Message[];
  forMe: Message[];
  includesOthers: boolean;
  showBox: boolean;
  boxStartsOn: boolean;
  boxText: Text | null;
  title: Text;
}

export function deletePlan(messages: Message[], ctx: DeleteContext, otherName: string): DeletePlan {
  const forEveryone = messages.filter((message) => mayDeleteForEveryone(message, ctx));
  const forMe = messages.filter((message) => !forEveryone.includes(message));
  const includesOthers = forEveryone.some((message) => message.sender_id !== ctx.meId);
  const showBox = !ctx.savedChat && forEveryone.length > 0;
  const boxText: Text | null = !showBox
    ? null
    : includesOthers
      ? { key: "chat.deleteForEveryone" }
      : ctx.directChat
        ? { key: "chat.alsoDeleteFor", params: { name: otherName } }
        : { key: "chat.alsoDeleteForEveryone" };
  const title: Text =
    messages.length === 1
      ? { key: "chat.deleteOneTitle" }
      : { key: "chat.deleteManySoloTitle", params: { n: messages.length } };
  return { forEveryone, forMe, includesOthers, showBox, boxStartsOn: !includesOthers, boxText, title };
}

// The dialog's body for the plan and the box's state.
export function deleteBody(plan: DeletePlan, boxOn: boolean, savedChat: boolean): Text {
  const total = plan.forEveryone.length + plan.forMe.length;
  if (savedChat) return { key: "chat.deleteSoloBody" };
  const everyone = boxOn && plan.showBox ? plan.forEveryone.length : 0;
  if (everyone === 0) return { key: total === 1 ? "chat.deleteForMeBody" : "chat.deleteManyForMeBody" };
  if (everyone === total) return { key: total === 1 ? "chat.deleteBody" : "chat.deleteManyBody" };
  const params = { n: everyone, rest: total - everyone };
  return { key: plan.includesOthers ? "chat.deleteSomeForEveryoneAdmin" : "chat.deleteSomeForEveryone", params };
}

// ---- one-line preview ----

const oneLine = (text: string) => text.replace(/\s+/g, " ").trim();

export function messagePreview(message: RowMessage, durationText: (ms: number) => string): Text | { plain: string } {
  if (message.deleted_at) {
    const byAdmin = message.deleted_by != null && message.deleted_by !== message.sender_id;
    return { key: byAdmin ? "chat.deletedByAdminPreview" : "chat.deletedPreview" };
  }
  const poll = messagePoll(message);
  if (poll) return { key: "poll.preview", params: { question: oneLine(poll.question) } };
  const sticker = messageSticker(message);
  if (sticker)
    return sticker.emoji
      ? { key: "stickers.preview", params: { emoji: sticker.emoji } }
      : { key: "stickers.previewPlain" };
  const body = str(message.body);
  if (message.kind === "file") {
    if (body) return { plain: oneLine(withoutFences(body)) };
    const files = message.attachments?.length ? message.attachments : message.attachment ? [message.attachment] : [];
    const images = files.filter((file) => file.content_type.startsWith("image/"));
    const videos = files.filter((file) => file.content_type.startsWith("video/"));
    if (files.length === 1 && videos.length === 1) return { key: "media.video" };
    if (files.length === 1 && images.length === 1) return { key: "media.photo" };
    if (files.length > 1 && images.length + videos.length === files.length)
      return { key: "media.album", params: { n: files.length } };
    if (files.length > 1) return { key: "media.files", params: { n: files.length } };
    if (files.length === 1) return { plain: oneLine(files[0]!.filename) };
    return { key: "chat.filePreview" };
  }
  if (message.kind === "voice") {
    const length = message.attachment?.duration_ms;
    return length
      ? { key: "chat.voicePreviewLength", params: { len: durationText(length) } }
      : { key: "chat.voicePreview" };
  }
  if (message.kind === "system") return { key: "chat.systemPreview" };
  if (message.kind === "encrypted") return { key: "chat.encryptedPreview" };
  return { plain: oneLine(withoutFences(body ?? "")) };
}

// ---- uploads of outbox entries ----

// Each item's finished share when the bytes sent so far are spread over the items in order.
export function uploadShares(items: ReadonlyArray<{ size_bytes: number; sent_bytes: number }>): number[] {
  let left = items.reduce((sum, item) => sum + Math.max(0, item.sent_bytes), 0);
  return items.map((item) => {
    const size = Math.max(0, item.size_bytes);
    const taken = Math.min(size, left);
    left -= taken;
    return size > 0 ? taken / size : 1;
  });
}

// ---- reply quotes ----

export interface ReplyQuote {
  // Whose message it answers; null when that is not known here.
  senderId: Uuid | null;
  text: Text | { plain: string };
  // Where pressing the quote jumps, when it can.
  seq: number | null;
}

// The quote over a reply: the server's preview when the message carries one, else the answered
// message when it is loaded, else "Earlier message" with no text. A deleted original shows as
// deleted, whatever was quoted from it, and is not jumped to.
export function replyQuote(
  message: Message,
  replied: Message | null,
  durationText: (ms: number) => string,
): ReplyQuote | null {
  if (typeof message.reply_to_id !== "string") return null;
  const quote = typeof message.reply_quote === "string" && message.reply_quote !== "" ? message.reply_quote : null;
  const preview = message.reply_to;
  if (preview) {
    if (preview.deleted) return { senderId: preview.sender_id, text: { key: "chat.deletedReply" }, seq: null };
    const shown = quote ?? (preview.snippet || null);
    const text: Text | { plain: string } =
      shown !== null
        ? { plain: oneLine(shown) }
        : preview.kind === "voice"
          ? { key: "chat.voicePreview" }
          : preview.kind === "file"
            ? { key: "chat.filePreview" }
            : { plain: "" };
    return { senderId: preview.sender_id, text, seq: preview.seq };
  }
  if (replied) {
    if (replied.deleted_at) return { senderId: replied.sender_id, text: { key: "chat.deletedReply" }, seq: null };
    return {
      senderId: replied.sender_id,
      text: quote !== null ? { plain: oneLine(quote) } : messagePreview(replied, durationText),
      seq: replied.seq,
    };
  }
  return { senderId: null, text: { plain: "" }, seq: null };
}

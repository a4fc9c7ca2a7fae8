// What the stand-in shell answers in each case: one signed-in person and two chats.

import { readFileSync } from "node:fs";
import { solidPngDataUrl } from "./png.mjs";

export const me = (locale) => ({
  id: "aaaaaaaa-0000-4000-8000-000000000001",
  username: "layla",
  display_name: "Layla Hassan",
  email: "layla@company.test",
  role: "member",
  locale,
  must_change_password: false,
  totp_enabled: false,
  last_seen_visible: true,
  privacy: null,
  photo: null,
  phone: null,
  custom_status: null,
  username_locked: false,
  username_changeable_at: null,
});

// A list row as the native side sends it: its absent values left out.
function chat(id, title, unread) {
  return {
    id,
    kind: "group",
    title,
    last_seq: unread,
    last_read_seq: 0,
    last_rev: 1,
    unread_count: unread,
    muted: false,
    settings: {
      muted_until: null,
      sound: "default",
      mention_alerts: true,
      pinned_at: null,
      pinned_position: null,
      archived_at: null,
      marked_unread: false,
    },
    scheduled_count: 0,
    last_message_at: "2026-05-20T09:00:00Z",
    member_count: 4,
    cleared_seq: 0,
  };
}

export const chats = [
  chat("cccccccc-0000-4000-8000-000000000001", "Design team", 2),
  chat("cccccccc-0000-4000-8000-000000000002", "Finance", 0),
];

const base = {
  app_info: [{ ok: { version: "0.5.0", platform: "linux" } }],
  signup_config: [{ ok: { mode: "closed", waitlist: false, open_until: null } }],
  e2e_status: [{ ok: "ready" }],
  e2e_required: [{ ok: false }],
  links_take: [{ ok: null }],
};

const chatEvents = [
  { event: "qz://chat", payload: { kind: "connection", status: "online" } },
  { event: "qz://chat", payload: { kind: "conversations", items: chats } },
];

export function signedOut() {
  return { answers: { ...base, auth_restore: [{ ok: { kind: "signed_out", reason: null } }] } };
}

export function restoredSignedIn(locale) {
  return {
    answers: { ...base, auth_restore: [{ ok: { kind: "signed_in", me: me(locale) } }] },
    after: { chat_snapshot: chatEvents },
  };
}

export function signInWithCode() {
  const signedIn = { kind: "signed_in", me: me("en") };
  return {
    answers: {
      ...base,
      auth_restore: [{ ok: { kind: "signed_out", reason: null } }],
      auth_sign_in: [{ ok: { kind: "needs_code" } }],
      auth_sign_in_code: [{ ok: signedIn }],
      set_locale: [{ ok: signedIn }],
    },
    after: { chat_snapshot: chatEvents },
  };
}

const historyChat = "cccccccc-0000-4000-8000-000000000002";

// One message a minute from 08:00 on 20 May 2026.
function historyMessage(seq, chatId = historyChat) {
  const chatMark = chatId === historyChat ? "8000" : chatId.slice(-4);
  return {
    id: `bbbbbbbb-0000-4000-${chatMark}-${String(seq).padStart(12, "0")}`,
    conversation_id: chatId,
    seq,
    rev: 0,
    sender_id: seq % 3 === 0 ? me("en").id : "55555555-0000-4000-8000-000000000002",
    client_msg_id: null,
    kind: "text",
    body: `Message number ${seq}`,
    reply_to_id: null,
    reply_to: null,
    reply_quote: null,
    forwarded_from: null,
    silent: false,
    reactions: [],
    pinned_at: null,
    pinned_by: null,
    mentions: [],
    edited_at: null,
    deleted_at: null,
    deleted_by: null,
    created_at: new Date(Date.UTC(2026, 4, 20, 8) + seq * 60_000).toISOString().replace(".000Z", "Z"),
    editable_until: null,
    attachment: null,
    attachments: [],
    links: [],
    link_preview: null,
    thread_root_id: null,
    also_in_chat: false,
    thread: null,
    sticker: null,
  };
}

const page = (from, to, reset, hasMoreBefore, chatId = historyChat) => ({
  event: "qz://chat",
  payload: {
    kind: "messages",
    conversation_id: chatId,
    messages: Array.from({ length: to - from + 1 }, (_, i) => historyMessage(from + i, chatId)),
    reset,
    has_more_before: hasMoreBefore,
    has_more_after: false,
  },
});

// The whole history of a chat, messages 1 to `total`, as one event.
export const wholeHistory = (chatId, total) => page(1, total, true, false, chatId);

// The read chat "Finance" holds `total` messages: opening it sends the newest half, the first
// older load the rest.
export function chatWithHistory(total = 500) {
  const half = total / 2;
  const scenario = restoredSignedIn("en");
  scenario.after.chat_open = [page(half + 1, total, true, true)];
  scenario.after.chat_load_older = [page(1, half, false, false)];
  return scenario;
}

// "Finance" with its whole history of `total` messages sent at once when it opens.
export function chatOfSize(total) {
  const scenario = restoredSignedIn("en");
  scenario.after.chat_open = [page(1, total, true, false)];
  return scenario;
}

// "Finance" opens on one message holding a web link, an e-mail address and a phone number.
export const messageLinks = { url: "https://example.org/plan?q=1", email: "omar@example.org", phone: "+966501234567" };
export function chatWithLinks() {
  const scenario = restoredSignedIn("en");
  const { url, email, phone } = messageLinks;
  const opened = page(1, 1, true, false);
  opened.payload.messages[0].body = `The plan ${url} or write to ${email} or call ${phone}`;
  scenario.after.chat_open = [opened];
  return scenario;
}

// Chats named and written in Latin and Arabic letters, each last message ending in a full stop;
// the chat with Omar opens on a message of his with an emoji and two reactions.
export const omar = { id: "55555555-0000-4000-8000-000000000003", name: "Omar Khalid" };
export const sara = { id: "55555555-0000-4000-8000-000000000004", name: "سارة أحمد" };

function person(who) {
  return { id: who.id, username: who.name.split(" ")[0].toLowerCase(), display_name: who.name, photo: null };
}

function lastMessage(chatId, senderId, body) {
  return { ...historyMessage(1), conversation_id: chatId, sender_id: senderId, body };
}

function directChat(id, who, body) {
  return {
    ...chat(id, null, 0),
    kind: "dm",
    other_user: { ...person(who), custom_status: null, last_seen: null, last_seen_at: null },
    member_count: 2,
    last_message: lastMessage(id, who.id, body),
  };
}

export const mixedChats = {
  latinGroup: "cccccccc-0000-4000-8000-000000000011",
  arabicGroup: "cccccccc-0000-4000-8000-000000000012",
  latinPerson: "cccccccc-0000-4000-8000-000000000013",
  arabicPerson: "cccccccc-0000-4000-8000-000000000014",
};

export function mixedDirectionChats(locale) {
  const mine = me(locale).id;
  const items = [
    {
      ...chat(mixedChats.latinGroup, "Design team", 0),
      last_message: lastMessage(mixedChats.latinGroup, mine, "The new icons are in."),
    },
    {
      ...chat(mixedChats.arabicGroup, "فريق التصميم", 0),
      last_message: lastMessage(mixedChats.arabicGroup, mine, "وصلت الأيقونات الجديدة."),
    },
    directChat(mixedChats.latinPerson, omar, "See you at 10."),
    directChat(mixedChats.arabicPerson, sara, "أراك غدًا."),
  ];
  const reacted = {
    ...lastMessage(mixedChats.latinPerson, omar.id, "Sounds good 👋"),
    reactions: [
      { emoji: "👍", count: 1, user_ids: [omar.id] },
      { emoji: "❤️", count: 1, user_ids: [omar.id] },
    ],
  };
  const scenario = restoredSignedIn(locale);
  scenario.after.chat_snapshot = [
    { event: "qz://chat", payload: { kind: "connection", status: "online" } },
    { event: "qz://chat", payload: { kind: "conversations", items } },
  ];
  scenario.after.chat_open = [
    {
      event: "qz://chat",
      payload: {
        kind: "messages",
        conversation_id: mixedChats.latinPerson,
        messages: [reacted],
        reset: true,
        has_more_before: false,
        has_more_after: false,
      },
    },
  ];
  return scenario;
}

// The chats of `mixedDirectionChats` and a channel "Releases" with its topic, for the open chat's
// header; Sara's record carries a status with an emoji and a text, set until cleared.
export const channelChat = {
  id: "cccccccc-0000-4000-8000-000000000015",
  title: "Releases",
  topic: "Plans and release notes",
};
export const saraStatus = { emoji: "🌴", text: { en: "On leave", ar: "في إجازة" } };
export function chatHeads(locale) {
  const scenario = mixedDirectionChats(locale);
  const list = scenario.after.chat_snapshot.find((e) => e.payload.kind === "conversations").payload;
  list.items = list.items.map((item) =>
    item.id === mixedChats.arabicPerson
      ? {
          ...item,
          other_user: {
            ...item.other_user,
            custom_status: { emoji: saraStatus.emoji, text: saraStatus.text[locale], expires_at: null },
          },
        }
      : item,
  );
  list.items.push({
    ...chat(channelChat.id, channelChat.title, 0),
    kind: "channel",
    member_count: 40,
    channel: {
      space_id: null,
      visibility: "public",
      is_default: false,
      topic: channelChat.topic,
      read_only: false,
      can_post: true,
    },
  });
  return scenario;
}

// The chats of `mixedDirectionChats` with photos: the stand-in serves the signed-in person's and
// Omar's (each one colour), and answers the "Design team" group's with a 404.
export const photos = {
  me: { id: "99999999-0000-4000-8000-000000000001", colour: [200, 60, 150] },
  omar: { id: "99999999-0000-4000-8000-000000000002", colour: [30, 90, 210] },
  team: { id: "99999999-0000-4000-8000-000000000003" },
};
export function chatsWithPhotos(locale) {
  const scenario = mixedDirectionChats(locale);
  const list = scenario.after.chat_snapshot.find((e) => e.payload.kind === "conversations").payload;
  list.items = list.items.map((item) => {
    if (item.id === mixedChats.latinPerson)
      return { ...item, other_user: { ...item.other_user, photo: { id: photos.omar.id } } };
    if (item.id === mixedChats.latinGroup) return { ...item, photo: { id: photos.team.id } };
    return item;
  });
  scenario.answers.auth_restore = [{ ok: { kind: "signed_in", me: { ...me(locale), photo: { id: photos.me.id } } } }];
  scenario.localFiles = {
    [`g/${photos.me.id}`]: solidPngDataUrl(64, 64, photos.me.colour),
    [`g/${photos.omar.id}`]: solidPngDataUrl(64, 64, photos.omar.colour),
  };
  scenario.localBytes = { [`g/${photos.team.id}`]: { status: 404 } };
  return scenario;
}

// The signed-in person with the account commands scripted: `answers` adds to or replaces the
// stand-in's answers, `person` changes the person's record.
export function accountSettings(locale, { answers = {}, person = {} } = {}) {
  const scenario = restoredSignedIn(locale);
  const record = { ...me(locale), ...person };
  scenario.answers.auth_restore = [{ ok: { kind: "signed_in", me: record } }];
  Object.assign(scenario.answers, answers);
  return scenario;
}

export const signedInAs = (locale, person) => ({ kind: "signed_in", me: { ...me(locale), ...person } });

export const privacyEveryone = {
  last_seen: "everyone",
  photo: "everyone",
  phone: "everyone",
  find: "everyone",
  messages: "everyone",
};

// Three sessions of the person: this computer used longest ago, a phone and a laptop.
export const sessions = [
  {
    id: "dddddddd-0000-4000-8000-000000000001",
    device: { id: "eeeeeeee-0000-4000-8000-000000000001", name: "Old laptop", platform: "linux", app_version: "0.4.0" },
    auth_method: "password",
    created_at: "2026-01-02T08:00:00Z",
    last_used_at: "2026-03-01T08:00:00Z",
    current: false,
  },
  {
    id: "dddddddd-0000-4000-8000-000000000002",
    device: {
      id: "eeeeeeee-0000-4000-8000-000000000002",
      name: "Work desktop",
      platform: "linux",
      app_version: "0.5.0",
    },
    auth_method: "password",
    created_at: "2026-01-01T08:00:00Z",
    last_used_at: "2026-01-01T09:00:00Z",
    current: true,
  },
  {
    id: "dddddddd-0000-4000-8000-000000000003",
    device: { id: "eeeeeeee-0000-4000-8000-000000000003", name: "Phone", platform: "android", app_version: "2.1.0" },
    auth_method: "totp",
    created_at: "2026-02-01T08:00:00Z",
    last_used_at: "2026-05-19T08:00:00Z",
    current: false,
  },
];

// A small QR-like picture for the two-step dialog: the page shows what the native side drew.
export const totpQr = `data:image/svg+xml;base64,${Buffer.from(
  '<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29"><path d="M0 0h29v29H0z" fill="#fff"/><path fill="#000" d="M4 4h7v7h-7zM18 4h7v7h-7zM4 18h7v7h-7zM14 14h2v2h-2z"/></svg>',
).toString("base64")}`;

// "Design team" and "Finance" among `total` chats in all: the others are groups "Chat 1", "Chat
// 2"… each with a last message, one a minute older than the one before; every seventeenth unread,
// every eleventh muted, every 250th archived, and chats 701 and 901 pinned in that order.
// Opening a chat sends nothing: a case sends the history it needs.
export function manyChats(total, locale = "en") {
  const mine = me(locale).id;
  const items = [...chats];
  for (let n = 1; items.length < total; n += 1) {
    const id = `cccccccc-0000-4000-9000-${String(n).padStart(12, "0")}`;
    const at = new Date(Date.UTC(2026, 4, 20, 8) - n * 60_000).toISOString().replace(".000Z", "Z");
    const row = chat(id, `Chat ${n}`, n % 17 === 0 ? n % 120 || 1 : 0);
    row.last_message = { ...lastMessage(id, n % 2 ? mine : omar.id, `Last words of chat ${n}`), created_at: at };
    row.last_message_at = at;
    row.last_seq = row.unread_count;
    if (n % 11 === 0) row.settings = { ...row.settings, muted_until: "9999-12-31T23:59:59Z" };
    if (n % 250 === 0) row.settings = { ...row.settings, archived_at: at };
    if (n === 701 || n === 901) row.settings = { ...row.settings, pinned_at: at, pinned_position: (n - 1) / 100 };
    items.push(row);
  }
  const scenario = restoredSignedIn(locale);
  scenario.after.chat_snapshot = [
    { event: "qz://chat", payload: { kind: "connection", status: "online" } },
    { event: "qz://chat", payload: { kind: "conversations", items } },
  ];
  return scenario;
}

// The group "Design team" with its details: the person (owner unless said), Omar (admin), Sara,
// Sami (restricted until an admin lifts it) and `extra` more members "Member 1", "Member 2"…;
// beside it the direct chat with Omar. `moderation` is the group's record (null: unmoderated).
export const groupChat = {
  group: "cccccccc-0000-4000-8000-000000000021",
  direct: "cccccccc-0000-4000-8000-000000000022",
};
export const sami = { id: "55555555-0000-4000-8000-000000000005", name: "Sami Noor" };
export const ownerModeration = {
  can_send: true,
  can_moderate: true,
  is_owner: true,
  restricted_until: null,
  permissions: { send: "everyone", add_members: "everyone", edit_info: "everyone", pin: "everyone" },
  slow_mode_seconds: 0,
  next_send_at: null,
};

function member(who, role, admin = false, restrictedUntil = null) {
  return { user: person(who), role, admin, last_read_seq: 0, restricted_until: restrictedUntil };
}

export function groupMembers(locale, { extra = 0, myRole = "owner" } = {}) {
  const mine = { id: me(locale).id, name: me(locale).display_name };
  const list = [
    member(mine, myRole),
    member(omar, myRole === "owner" ? "member" : "owner", true),
    member(sara, "member"),
    member(sami, "member", false, "9999-12-31T23:59:59Z"),
  ];
  for (let n = 1; n <= extra; n += 1) {
    const id = `55555555-0000-4000-9000-${String(n).padStart(12, "0")}`;
    list.push(member({ id, name: `Member ${n}` }, "member"));
  }
  return list;
}

export function groupPanel(locale, { extra = 0, moderation = ownerModeration, myRole = "owner", answers = {} } = {}) {
  const members = groupMembers(locale, { extra, myRole });
  const group = {
    ...chat(groupChat.group, "Design team", 0),
    member_count: members.length,
    moderation,
  };
  const direct = directChat(groupChat.direct, omar, "See you at 10.");
  const details = {
    id: group.id,
    kind: "group",
    encrypted: false,
    title: group.title,
    created_by: members[0].user.id,
    last_seq: 0,
    last_rev: 1,
    created_at: "2026-05-01T08:00:00Z",
    members,
    member_count: members.length,
    large: false,
    channel: null,
    photo: null,
    cleared_seq: 0,
    moderation,
    request: null,
  };
  const scenario = restoredSignedIn(locale);
  scenario.after.chat_snapshot = [
    { event: "qz://chat", payload: { kind: "connection", status: "online" } },
    { event: "qz://chat", payload: { kind: "conversations", items: [group, direct] } },
    { event: "qz://chat", payload: { kind: "details", conversation: details } },
  ];
  Object.assign(scenario.answers, answers);
  return scenario;
}

export const blockedOmar = { user: person(omar), blocked_at: "2026-05-20T09:00:00Z" };
// "Finance" with `total` messages, message `rootSeq` the root of a followed thread whose
// replies (seq 1 to `replies`, alternately Omar's and the person's) the first opening sends, the
// person having read up to reply `readUpTo`.
// The same scenario for a person whose account speaks `locale`.
export function speaking(scenario, locale) {
  scenario.answers.auth_restore = [{ ok: { kind: "signed_in", me: me(locale) } }];
  return scenario;
}

export const threadRootSeq = 3;
const threadRootId = historyMessage(threadRootSeq).id;

export function threadReply(seq, locale = "en") {
  return {
    ...historyMessage(100 + seq),
    id: `bbbbbbbb-0000-4000-7000-${String(seq).padStart(12, "0")}`,
    seq,
    sender_id: seq % 2 ? omar.id : me(locale).id,
    body: `Thread reply ${seq}`,
    thread_root_id: threadRootId,
  };
}

export function chatWithThread({ total = 5, replies = 4, readUpTo = 1, locale = "en" } = {}) {
  const scenario = speaking(chatOfSize(total), locale);
  const root = {
    ...historyMessage(threadRootSeq),
    body: "Shall we move the review to Thursday?",
    thread: {
      reply_count: replies,
      last_reply_at: "2026-05-20T09:00:00Z",
      last_reply_seq: replies,
      repliers: [omar.id, me(locale).id],
      following: true,
      last_read_seq: readUpTo,
    },
  };
  const reply = (seq) => threadReply(seq, locale);
  const history = scenario.after.chat_open[0].payload;
  history.messages = history.messages.map((message) => (message.seq === threadRootSeq ? root : message));
  scenario.answers.chat_open_thread = [{ ok: { draft: null } }];
  scenario.after.chat_open_thread = [
    {
      event: "qz://chat",
      payload: {
        kind: "thread",
        conversation_id: historyChat,
        root,
        messages: Array.from({ length: replies }, (_, i) => reply(i + 1)),
        reset: true,
        has_more_before: false,
        has_more_after: false,
        following: true,
        last_read_seq: readUpTo,
      },
    },
  ];
  return scenario;
}

// "Finance" with one message scheduled for `sendAt`, which the list's first ask sends.
export function chatWithScheduled(sendAt) {
  const scenario = chatOfSize(3);
  const items = scenario.after.chat_snapshot[1].payload.items.map((row) =>
    row.id === historyChat ? { ...row, scheduled_count: 1 } : row,
  );
  scenario.after.chat_snapshot = [
    scenario.after.chat_snapshot[0],
    { ...scenario.after.chat_snapshot[1], payload: { kind: "conversations", items } },
  ];
  const item = {
    id: "99999999-0000-4000-8000-000000000001",
    conversation_id: historyChat,
    client_msg_id: "99999999-0000-4000-8000-0000000000c1",
    kind: "text",
    body: "Remember the budget review",
    reply_to_id: null,
    reply_quote: null,
    attachments: [],
    silent: false,
    link_preview: true,
    send_at: sendAt,
    hold: false,
    status: "pending",
    failure_code: null,
    message_id: null,
    created_at: "2026-05-20T08:00:00Z",
    updated_at: "2026-05-20T08:00:00Z",
    thread_root_id: null,
  };
  scenario.after.chat_scheduled = [
    { event: "qz://chat", payload: { kind: "scheduled", conversation_id: historyChat, items: [item] } },
  ];
  return scenario;
}

// Three pinned chats ("Pinned 1" to "Pinned 3", in that order) above "Design team" and
// "Finance", and three folders "Work", "People" and "Later" in that order.
export const pinnedIds = [1, 2, 3].map((n) => `cccccccc-0000-4000-a000-00000000000${n}`);
export const folderIds = [1, 2, 3].map((n) => `ffffffff-0000-4000-8000-00000000000${n}`);

export function organised(locale = "en") {
  const pinned = pinnedIds.map((id, i) => {
    const row = chat(id, `Pinned ${i + 1}`, 0);
    row.settings = { ...row.settings, pinned_at: "2026-05-20T08:00:00Z", pinned_position: i };
    return row;
  });
  const folder = (id, name, position, icon, types) => ({
    id,
    name,
    icon,
    position,
    include_types: types,
    include_spaces: [],
    include_chat_ids: [],
    exclude_chat_ids: [],
    pinned_chat_ids: [],
    exclude_muted: false,
    exclude_read: false,
    exclude_archived: true,
  });
  const scenario = restoredSignedIn(locale);
  scenario.after.chat_snapshot = [
    { event: "qz://chat", payload: { kind: "connection", status: "online" } },
    { event: "qz://chat", payload: { kind: "conversations", items: [...pinned, ...chats] } },
    {
      event: "qz://chat",
      payload: {
        kind: "folders",
        list: {
          version: 3,
          folders: [
            folder(folderIds[0], "Work", 0, "briefcase", ["group"]),
            folder(folderIds[1], "People", 1, "users", ["dm"]),
            folder(folderIds[2], "Later", 2, "bell", []),
          ],
        },
      },
    },
  ];
  return scenario;
}

// "Finance" opens on file messages: a PDF, a file being scanned, a refused program, a photo,
// an album of three and a video, with the pictures served as one-colour PNGs.
export const fileIds = {
  pdf: "dddddddd-0000-4000-8000-000000000001",
  scanning: "dddddddd-0000-4000-8000-000000000002",
  program: "dddddddd-0000-4000-8000-000000000003",
  photo: "dddddddd-0000-4000-8000-000000000004",
  album: [5, 6, 7].map((n) => `dddddddd-0000-4000-8000-00000000000${n}`),
  video: "dddddddd-0000-4000-8000-000000000008",
  voice: "dddddddd-0000-4000-8000-000000000009",
};

function attachment(id, filename, content_type, fields = {}) {
  return {
    id,
    kind: "file",
    filename,
    content_type,
    size_bytes: 245_760,
    duration_ms: null,
    status: "ready",
    rejected_reason: null,
    encrypted: false,
    has_thumb: false,
    width: null,
    height: null,
    preview: null,
    ...fields,
  };
}

const photoFile = (id, width, height) => attachment(id, "photo.png", "image/png", { width, height });

export function chatWithFiles(locale = "en") {
  const scenario = speaking(chatOfSize(1), locale);
  const files = [
    [attachment(fileIds.pdf, "budget.pdf", "application/pdf")],
    [attachment(fileIds.scanning, "scan.zip", "application/zip", { status: "scanning" })],
    [
      attachment(fileIds.program, "setup.exe", "application/octet-stream", {
        status: "rejected",
        rejected_reason: "executable",
      }),
    ],
    [photoFile(fileIds.photo, 800, 600)],
    fileIds.album.map((id, n) => photoFile(id, n === 1 ? 600 : 800, n === 1 ? 800 : 600)),
    [
      attachment(fileIds.video, "clip.mov", "application/octet-stream", {
        width: 1280,
        height: 720,
        duration_ms: 83_000,
      }),
    ],
  ];
  const messages = files.map((attachments, n) => ({
    ...historyMessage(n + 2),
    kind: "file",
    body: null,
    attachments,
  }));
  scenario.after.chat_open = [
    {
      ...page(1, 1, true, false),
      payload: { ...page(1, 1, true, false).payload, messages: [historyMessage(1), ...messages] },
    },
  ];
  const colours = [
    [40, 120, 200],
    [200, 80, 40],
    [60, 160, 90],
    [150, 60, 170],
  ];
  scenario.localFiles = Object.fromEntries(
    [fileIds.photo, ...fileIds.album].map((id, n) => [`a/${id}`, solidPngDataUrl(400, 300, colours[n])]),
  );
  scenario.answers.files_cached = [{ ok: [] }];
  scenario.answers.file_save = [{ ok: true }];
  return scenario;
}

// Two seconds of a 64×48 test pattern (VP9 in MP4), the clip the real-view tests play.
const clipBase64 = () =>
  readFileSync(new URL("../../tests/desktop/file_scheme_view/clip.mp4", import.meta.url)).toString("base64");

// The chat with files, its video on this computer and served by range; `statuses` are answered
// first, one a request (409: gone from the cache).
export function chatWithCachedVideo(statuses = []) {
  const scenario = chatWithFiles();
  // Downloaded earlier: the native side tells the page so as the chat opens.
  scenario.after.chat_open.push({
    event: "qz://chat",
    payload: { kind: "cached", attachment_ids: [fileIds.video], cached: true },
  });
  scenario.streamedFiles = { [`v/${fileIds.video}`]: { type: "video/mp4", base64: clipBase64(), statuses } };
  return scenario;
}

// One second of a 440 Hz tone as 8 kHz 8-bit WAV.
function toneBase64() {
  const rate = 8000;
  const samples = Buffer.from(
    Array.from({ length: rate }, (_, n) => 128 + Math.round(100 * Math.sin((2 * Math.PI * 440 * n) / rate))),
  );
  const head = Buffer.alloc(44);
  head.write("RIFF", 0);
  head.writeUInt32LE(36 + samples.length, 4);
  head.write("WAVEfmt ", 8);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);
  head.writeUInt16LE(1, 22);
  head.writeUInt32LE(rate, 24);
  head.writeUInt32LE(rate, 28);
  head.writeUInt16LE(1, 32);
  head.writeUInt16LE(8, 34);
  head.write("data", 36);
  head.writeUInt32LE(samples.length, 40);
  return Buffer.concat([head, samples]).toString("base64");
}

// The chat with files and, last, a voice note of one second whose bytes are served.
export function chatWithVoiceNote() {
  const scenario = chatWithFiles();
  const opened = scenario.after.chat_open[0].payload;
  const note = {
    ...historyMessage(opened.messages.length + 1),
    kind: "voice",
    body: null,
    attachments: [attachment(fileIds.voice, "voice.wav", "audio/wav", { kind: "voice", duration_ms: 1000 })],
  };
  opened.messages = [...opened.messages, note];
  scenario.streamedFiles = { [`a/${fileIds.voice}`]: { type: "audio/wav", base64: toneBase64() } };
  return scenario;
}

// A pick of photos numbered from `first` and a PDF, with one file refused as too large.
export function pickedFiles(count = 12, first = 1) {
  const staged = (n, name, preview) => ({
    token: `eeeeeeee-0000-4000-8000-${String(n).padStart(12, "0")}`,
    name,
    size: 2048,
    content_type: preview ? "image/png" : "application/pdf",
    preview,
  });
  return {
    items: [
      ...Array.from({ length: count }, (_, n) => staged(first + n, `photo-${first + n}.png`, true)),
      staged(99, "report.pdf", false),
    ],
    skipped: 0,
    refused: [{ name: "film.mov", size: 700 * 1024 * 1024, code: "file.too_large" }],
  };
}

// "Design team"'s panel with something shared in each tab: a photo, a PDF and two links, asked
// in that order; picking a photo stages one.
export function sharedInPanel(locale = "en") {
  const sharedMessage = (seq, fields) => ({
    ...historyMessage(seq, groupChat.group),
    ...fields,
  });
  const photo = photoFile(fileIds.photo, 800, 600);
  const pdf = attachment(fileIds.pdf, "budget.pdf", "application/pdf");
  const links = sharedMessage(3, {
    links: ["https://www.example.com/plan", "https://docs.test/b"],
    link_preview: { title: "The plan", site_name: "Example" },
  });
  const staged = {
    token: "eeeeeeee-0000-4000-8000-000000000077",
    name: "me.png",
    size: 10,
    content_type: "image/png",
    preview: true,
  };
  const scenario = groupPanel(locale, {
    answers: {
      chat_shared: [
        { ok: { items: [sharedMessage(1, { kind: "file", body: null, attachments: [photo] })], has_more: false } },
        { ok: { items: [sharedMessage(2, { kind: "file", body: null, attachments: [pdf] })], has_more: false } },
        { ok: { items: [links], has_more: false } },
      ],
      files_cached: [{ ok: [] }],
      photo_pick: [{ ok: staged }],
      photo_set: [{ error: { code: "photo.too_large", request_id: null } }, { ok: null }],
    },
  });
  scenario.localFiles = { [`a/${fileIds.photo}`]: solidPngDataUrl(400, 300, [40, 120, 200]) };
  return { scenario, staged };
}

// ---- stickers ----

const stickerId = (n) => `5c5c5c5c-0000-4000-8000-${String(n).padStart(12, "0")}`;
const packId = (n) => `9a9a9a9a-0000-4000-8000-${String(n).padStart(12, "0")}`;
const packSticker = (n, pack, emoji, format = "static") => ({ id: stickerId(n), pack_id: packId(pack), emoji, format });

// The person's packs: the picker lists "Office" (two stickers), an empty pack and "Cats" (three);
// "Dogs" is added but left out of the picker.
export const stickerPacks = {
  picker: [packId(2), packId(3), packId(1)],
  packs: [
    {
      id: packId(1),
      title: "Cats",
      stickers: [packSticker(1, 1, "🐱"), packSticker(2, 1, "😺"), packSticker(3, 1, "")],
    },
    { id: packId(2), title: "Office", stickers: [packSticker(4, 2, "📎"), packSticker(5, 2, "☕")] },
    { id: packId(3), title: "Empty", stickers: [] },
    { id: packId(4), title: "Dogs", stickers: [packSticker(6, 4, "🐶")] },
  ].map((pack) => ({
    owner_id: me("en").id,
    visibility: "private",
    company: false,
    sticker_count: pack.stickers.length,
    ...pack,
  })),
};

// "Finance" with one message, the sticker packs above (or none) and `moderation` as its record.
export function chatWithStickers({ packs = stickerPacks, moderation = null } = {}) {
  const scenario = chatOfSize(1);
  scenario.after.chat_snapshot = scenario.after.chat_snapshot.map((event) =>
    event.payload.kind === "conversations"
      ? {
          ...event,
          payload: {
            ...event.payload,
            items: event.payload.items.map((row) => (row.title === "Finance" ? { ...row, moderation } : row)),
          },
        }
      : event,
  );
  scenario.after.chat_snapshot.push({ event: "qz://chat", payload: { kind: "stickers", mine: packs } });
  const colour = (n) => [(n * 70) % 256, 140, 255 - ((n * 40) % 256)];
  scenario.localFiles = Object.fromEntries(
    packs.packs.flatMap((pack) => pack.stickers).map((s, n) => [`k/${s.id}`, solidPngDataUrl(64, 64, colour(n))]),
  );
  return scenario;
}

// Packs a colleague made: one shared, one the company gives everyone.
const packMaker = "55555555-0000-4000-8000-000000000009";
const colleaguePack = (n, title, company) => ({
  id: packId(n),
  owner_id: packMaker,
  title,
  visibility: "shared",
  company,
  sticker_count: 2,
  stickers: [packSticker(10 * n + 1, n, "🐦"), packSticker(10 * n + 2, n, "🦉")],
});
export const sharedPack = colleaguePack(5, "Birds", false);
export const companyPack = colleaguePack(6, "Zelto", true);

// "Finance" opens on a sticker of `pack` (a pack that is not shared when null), which
// `sticker_info` answers with; `picker` lists the packs of the person's picker, or the picker is
// not loaded when null. Adding or taking out a pack answers with the picker changed.
export function chatWithPackCard(pack, { picker = stickerPacks.picker, locale = "en" } = {}) {
  const packs = { picker: picker ?? [], packs: [...stickerPacks.packs, sharedPack, companyPack] };
  const scenario = speaking(chatWithStickers({ packs }), locale);
  if (picker === null)
    scenario.after.chat_snapshot = scenario.after.chat_snapshot.filter((e) => e.payload.kind !== "stickers");
  const sent = pack?.stickers[0] ?? packSticker(99, 99, "🦊");
  scenario.after.chat_open = chatOfStickers([sent], {}).after.chat_open;
  scenario.localFiles[`k/${sent.id}`] ??= solidPngDataUrl(64, 64, [200, 90, 30]);
  scenario.answers.sticker_info = [{ ok: { sticker: sent, pack } }];
  scenario.answers.sticker_pack_added = [{ ok: null }];
  if (pack) {
    const changed = packs.picker.includes(pack.id)
      ? packs.picker.filter((id) => id !== pack.id)
      : [...packs.picker, pack.id];
    scenario.after.sticker_pack_added = [
      { event: "qz://chat", payload: { kind: "stickers", mine: { ...packs, picker: changed } } },
    ];
  }
  return scenario;
}

// "Finance" opens on one sticker message for each of `stickers` (each a message's `sticker`, or
// the `attachment` of a sticker sent as a file); `localBytes` serves what they are drawn from.
export function chatOfStickers(stickers, localBytes) {
  const scenario = chatOfSize(1);
  const messages = stickers.map((sent, n) => ({
    ...historyMessage(n + 2),
    kind: sent.attachment ? "file" : "text",
    body: null,
    sticker: sent.attachment ? null : sent,
    attachments: sent.attachment ? [attachment(sent.attachment.id, sent.attachment.filename, "image/png")] : [],
  }));
  scenario.after.chat_open = [
    {
      ...page(1, 1, true, false),
      payload: { ...page(1, 1, true, false).payload, messages: [historyMessage(1), ...messages] },
    },
  ];
  scenario.localBytes = localBytes;
  return scenario;
}

export { stickerId };
// The sticker settings: two packs of Layla's ("Office cats", shared, three stickers; "Deadlines",
// private, 118), a company pack and a colleague's pack in her picker, and a shared pack she has
// not added. Picking stickers stages a picture (40 × 30 unless said), a .tgs animation and three
// animations more.
const settingsPackId = (n) => `99999999-0000-4000-8000-00000000000${n}`;
export const stickerPackIds = {
  cats: settingsPackId(1),
  deadlines: settingsPackId(2),
  company: settingsPackId(3),
  dogs: settingsPackId(4),
  memes: settingsPackId(5),
};
const sticker = (pack, n, emoji = "") => ({
  id: `98989898-0000-4000-800${pack}-${String(n).padStart(12, "0")}`,
  format: "static",
  emoji,
});

function stickerPack(n, title, fields = {}) {
  const stickers = fields.stickers ?? [sticker(n, 1, "🙂")];
  return {
    id: settingsPackId(n),
    owner_id: me("en").id,
    title,
    visibility: "private",
    company: false,
    source: "upload",
    sticker_count: stickers.length,
    created_at: "2026-05-01T09:00:00Z",
    updated_at: "2026-05-01T09:00:00Z",
    ...fields,
    stickers,
  };
}

const colleague = "55555555-0000-4000-8000-000000000002";
export const settingsStickerPacks = {
  cats: stickerPack(1, "Office cats", {
    visibility: "shared",
    stickers: [sticker(1, 1, "😺"), sticker(1, 2, ""), sticker(1, 3, "😹")],
  }),
  deadlines: stickerPack(2, "Deadlines", { stickers: Array.from({ length: 118 }, (_, i) => sticker(2, i + 1, "⏰")) }),
  company: stickerPack(3, "Zelto basics", { owner_id: colleague, visibility: "shared", company: true }),
  dogs: stickerPack(4, "Sam's dogs", { owner_id: colleague, visibility: "shared" }),
  memes: stickerPack(5, "Team memes", { owner_id: colleague, visibility: "shared" }),
  imported: stickerPack(7, "Hot cherry", { source: "telegram" }),
};

export const stagedStickerToken = (n) => `eeeeeeee-0000-4000-9000-${String(n).padStart(12, "0")}`;

export function stickerSettings(locale = "en", { picture = [40, 30] } = {}) {
  const scenario = restoredSignedIn(locale);
  const { cats, deadlines, company, dogs, memes } = settingsStickerPacks;
  scenario.after.chat_snapshot = [
    ...chatEvents,
    {
      event: "qz://chat",
      payload: {
        kind: "stickers",
        mine: { picker: [company.id, cats.id, dogs.id], packs: [cats, deadlines, company, dogs] },
      },
    },
  ];
  const staged = (n, name, content_type) => ({
    token: stagedStickerToken(n),
    name,
    size: 2048,
    content_type,
    preview: true,
  });
  scenario.answers.sticker_packs_browse = [
    { ok: [dogs, memes, company] },
    { error: { code: "network.offline", request_id: null } },
  ];
  scenario.answers.sticker_pick = [
    {
      ok: [
        staged(1, "whiteboard.png", "image/png"),
        staged(2, "wave.tgs", "application/x-tgsticker"),
        staged(3, "three.webm", "video/webm"),
        staged(4, "four.tgs", "application/x-tgsticker"),
        staged(5, "five.webm", "video/webm"),
      ],
    },
  ];
  scenario.answers.files_stage_bytes = [{ ok: staged(9, "sticker.webp", "image/webp") }];
  scenario.answers.sticker_add = [{ ok: sticker(2, 119) }];
  scenario.answers.sticker_pack_create = [{ ok: stickerPack(6, "Standup", { stickers: [] }) }];
  scenario.answers.sticker_import_telegram = [{ ok: { pack: settingsStickerPacks.imported, skipped: 3 } }];
  // Every sticker is drawn from a one-colour picture of its pack's own colour.
  const colours = [
    [240, 170, 60],
    [200, 60, 60],
    [60, 120, 200],
    [120, 80, 40],
    [90, 170, 90],
    [220, 40, 90],
  ];
  scenario.localFiles = Object.fromEntries(
    Object.values(settingsStickerPacks).flatMap((pack, n) =>
      pack.stickers.map((s) => [`k/${s.id}`, solidPngDataUrl(64, 64, colours[n])]),
    ),
  );
  scenario.localFiles[`s/${stagedStickerToken(1)}`] = solidPngDataUrl(...picture, [230, 120, 30]);
  return scenario;
}

// "Design team" (its members known) opens on Omar's message and three replies: the person's to
// it without the server's preview, Sara's with a preview and a quoted part, Sami's to a message
// deleted since. The words are the account's language.
export const replyWords = {
  en: { original: "The budget for May is ready.", quoted: "for May", answer: "Thanks, I'll read it." },
  ar: { original: "ميزانية شهر مايو جاهزة.", quoted: "شهر مايو", answer: "شكراً، سأقرؤها." },
};
export function chatWithReplies(locale) {
  const words = replyWords[locale];
  const scenario = groupPanel(locale);
  const at = (seq) => historyMessage(seq, groupChat.group);
  const original = { ...at(1), sender_id: omar.id, body: words.original };
  const preview = (fields) => ({
    id: original.id,
    seq: 1,
    sender_id: omar.id,
    kind: "text",
    snippet: words.original,
    deleted: false,
    ...fields,
  });
  const replies = [
    { ...at(2), sender_id: me(locale).id, body: words.answer, reply_to_id: original.id, reply_to: null },
    {
      ...at(3),
      sender_id: sara.id,
      body: "👍",
      reply_to_id: original.id,
      reply_to: preview(),
      reply_quote: words.quoted,
    },
    {
      ...at(4),
      sender_id: sami.id,
      body: "?",
      reply_to_id: "bbbbbbbb-0000-4000-0021-000000000000",
      reply_to: preview({ id: "bbbbbbbb-0000-4000-0021-000000000000", seq: 0, sender_id: sara.id, deleted: true }),
    },
  ];
  scenario.after.chat_open = [
    {
      event: "qz://chat",
      payload: {
        kind: "messages",
        conversation_id: groupChat.group,
        messages: [original, ...replies],
        reset: true,
        has_more_before: false,
        has_more_after: false,
      },
    },
  ];
  return scenario;
}

// The chats of `mixedDirectionChats` with Arabic words ending in tanween: Sara's last message,
// her chat's history beside the same word without its mark, and a long Arabic message of Omar's
// as the Latin group's last.
export const tanween = { marked: "شكراً", bare: "شكرا", greeting: "مرحباً" };
export const longArabic = "وصلت الأيقونات الجديدة وسأرسل لكم الملفات كاملة بعد اجتماع الصباح مع فريق التصميم";
export function marksOnTheLine(locale) {
  const scenario = mixedDirectionChats(locale);
  const list = scenario.after.chat_snapshot.find((e) => e.payload.kind === "conversations").payload;
  list.items = list.items.map((item) => {
    if (item.id === mixedChats.arabicPerson)
      return { ...item, last_message: { ...item.last_message, body: tanween.marked } };
    if (item.id === mixedChats.arabicGroup)
      return { ...item, last_message: { ...item.last_message, body: tanween.bare } };
    if (item.id === mixedChats.latinGroup)
      return { ...item, last_message: { ...item.last_message, sender_id: omar.id, body: longArabic } };
    return item;
  });
  // The group's members are known, so its row names the sender.
  scenario.after.chat_snapshot.push({
    event: "qz://chat",
    payload: {
      kind: "details",
      conversation: {
        id: mixedChats.latinGroup,
        kind: "group",
        encrypted: false,
        title: "Design team",
        created_by: omar.id,
        last_seq: 1,
        last_rev: 1,
        created_at: "2026-05-01T08:00:00Z",
        members: [member({ id: me(locale).id, name: me(locale).display_name }, "owner"), member(omar, "member")],
        member_count: 2,
        large: false,
        channel: null,
        photo: null,
        cleared_seq: 0,
        moderation: null,
        request: null,
      },
    },
  });
  const said = (seq, body) => ({ ...historyMessage(seq, mixedChats.arabicPerson), sender_id: sara.id, body });
  scenario.after.chat_open = [
    {
      event: "qz://chat",
      payload: {
        kind: "messages",
        conversation_id: mixedChats.arabicPerson,
        messages: [said(1, tanween.bare), said(2, tanween.marked), said(3, tanween.greeting)],
        reset: true,
        has_more_before: false,
        has_more_after: false,
      },
    },
  ];
  return scenario;
}

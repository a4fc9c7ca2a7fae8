// What a chat's avatar shows besides its initials: a direct chat stands for the other person, so
// it takes their photo and their presence; other chats have their own photo and no presence.

import type { Uuid } from "../commands";
import type { ConversationSummary } from "./chatRecords";

type AvatarFields = Pick<ConversationSummary, "kind" | "photo" | "other_user">;

export function chatPhotoId(chat: AvatarFields): Uuid | null {
  if (chat.kind === "dm") return chat.other_user?.photo?.id ?? null;
  if (chat.kind === "saved") return null;
  return chat.photo?.id ?? null;
}

export function chatPeerOnline(
  chat: Pick<ConversationSummary, "kind" | "other_user">,
  online: ReadonlySet<Uuid>,
): boolean {
  return chat.kind === "dm" && chat.other_user != null && online.has(chat.other_user.id);
}

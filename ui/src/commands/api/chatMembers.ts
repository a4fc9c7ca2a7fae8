import { invokeCommand } from "../invoke";
import type { Member, Page } from "../answers";
import type { ModerationUpdate } from "../argumentRecords";
import type { Uuid } from "../types";

// A group's members, roles and moderation.
export const chatMembers = {
  membersPage: (conversationId: Uuid, query: string, cursor: string | null = null) =>
    invokeCommand<Page<Member>>("chat_members_page", { conversationId, query, cursor }),
  rename: (conversationId: Uuid, title: string) => invokeCommand<null>("chat_rename", { conversationId, title }),
  addMembers: (conversationId: Uuid, userIds: Uuid[]) =>
    invokeCommand<null>("chat_add_members", { conversationId, userIds }),
  removeMember: (conversationId: Uuid, userId: Uuid) =>
    invokeCommand<null>("chat_remove_member", { conversationId, userId }),
  setMemberAdmin: (conversationId: Uuid, userId: Uuid, admin: boolean) =>
    invokeCommand<null>("chat_set_member_admin", { conversationId, userId, admin }),
  transferOwnership: (conversationId: Uuid, userId: Uuid) =>
    invokeCommand<null>("chat_transfer_ownership", { conversationId, userId }),
  restrictMember: (conversationId: Uuid, userId: Uuid, seconds: number | null) =>
    invokeCommand<null>("chat_restrict_member", { conversationId, userId, seconds }),
  unrestrictMember: (conversationId: Uuid, userId: Uuid) =>
    invokeCommand<null>("chat_unrestrict_member", { conversationId, userId }),
  updateModeration: (conversationId: Uuid, update: ModerationUpdate) =>
    invokeCommand<null>("chat_update_moderation", { conversationId, update }),
  leave: (conversationId: Uuid) => invokeCommand<null>("chat_leave", { conversationId }),
};

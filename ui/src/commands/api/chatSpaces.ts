import { invokeCommand } from "../invoke";
import type { ChannelCard, Page, Space, SpaceMember } from "../answers";
import type { NewChannel } from "../argumentRecords";
import type { Uuid } from "../types";

// Spaces and their channels; list pages start without a cursor.
export const chatSpaces = {
  refreshSpaces: () => invokeCommand<null>("spaces_refresh"),
  browseSpaces: (query: string, cursor: string | null = null) =>
    invokeCommand<Page<Space>>("spaces_browse", { query, cursor }),
  spaceChannels: (spaceId: Uuid, query: string, cursor: string | null = null) =>
    invokeCommand<Page<ChannelCard>>("space_channels", { spaceId, query, cursor }),
  createSpace: (name: string, icon: string | null, open: boolean, memberIds: Uuid[], company = false) =>
    invokeCommand<Space>("space_create", { name, icon, open, memberIds, company }),
  updateSpace: (spaceId: Uuid, name: string | null, icon: string | null) =>
    invokeCommand<Space>("space_update", { spaceId, name, icon }),
  joinSpace: (spaceId: Uuid) => invokeCommand<null>("space_join", { spaceId }),
  leaveSpace: (spaceId: Uuid) => invokeCommand<null>("space_leave", { spaceId }),
  space: (spaceId: Uuid) => invokeCommand<Space>("space_get", { spaceId }),
  spaceMembers: (spaceId: Uuid, query: string, cursor: string | null = null) =>
    invokeCommand<Page<SpaceMember>>("space_members", { spaceId, query, cursor }),
  addSpaceMembers: (spaceId: Uuid, userIds: Uuid[]) => invokeCommand<null>("space_add_members", { spaceId, userIds }),
  removeSpaceMember: (spaceId: Uuid, userId: Uuid) => invokeCommand<null>("space_remove_member", { spaceId, userId }),
  setSpaceRole: (spaceId: Uuid, userId: Uuid, role: string) =>
    invokeCommand<null>("space_set_role", { spaceId, userId, role }),
  // The new channel's conversation id.
  createChannel: (spaceId: Uuid, channel: NewChannel) => invokeCommand<Uuid>("channel_create", { spaceId, channel }),
  joinChannel: (conversationId: Uuid) => invokeCommand<Uuid>("channel_join", { conversationId }),
};

import { invokeCommand } from "../invoke";
import type { ReportDraft } from "../argumentRecords";
import type { Uuid } from "../types";
import type { BlockedPerson, Contact, Message, User } from "../../stores/chatRecords";

// People, contacts, blocking, reports, and starting chats with them.
export const chatPeople = {
  user: (userId: Uuid) => invokeCommand<User>("users_get", { userId }),
  searchUsers: (query: string) => invokeCommand<User[]>("users_search", { query }),
  findPerson: (query: string) => invokeCommand<User>("people_find", { query }),
  myLink: () => invokeCommand<string>("people_my_link"),
  myLinkQr: () => invokeCommand<string>("people_my_link_qr"),
  contacts: () => invokeCommand<Contact[]>("people_contacts"),
  addContact: (userId: Uuid) => invokeCommand<null>("people_add_contact", { userId }),
  removeContact: (userId: Uuid) => invokeCommand<null>("people_remove_contact", { userId }),
  blocks: () => invokeCommand<BlockedPerson[]>("people_blocks"),
  block: (userId: Uuid) => invokeCommand<null>("people_block", { userId }),
  unblock: (userId: Uuid) => invokeCommand<null>("people_unblock", { userId }),
  acceptRequest: (conversationId: Uuid) => invokeCommand<null>("chat_accept_request", { conversationId }),
  declineRequest: (conversationId: Uuid) => invokeCommand<null>("chat_decline_request", { conversationId }),
  // The messages the report would carry.
  reportPreview: (draft: ReportDraft) => invokeCommand<Message[]>("report_preview", { draft }),
  report: (draft: ReportDraft) => invokeCommand<null>("report_send", { draft }),
  // Both answer the chat's id.
  startDm: (userId: Uuid) => invokeCommand<string>("chat_start_dm", { userId }),
  createGroup: (title: string, memberIds: Uuid[]) => invokeCommand<string>("chat_create_group", { title, memberIds }),
  openLink: (url: string) => invokeCommand<null>("open_link", { url }),
  openContact: (kind: string, value: string) => invokeCommand<null>("open_contact", { kind, value }),
};

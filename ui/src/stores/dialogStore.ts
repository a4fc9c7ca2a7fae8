// Which chat dialog is asked for: a block or a report request (asking one clears the other),
// the messages to forward (the forward dialog is open while there are any), the link dialog and
// the add-members dialog.

import type { Uuid } from "../commands";
import { createStore } from "../lib/store";
import type { Message } from "./chatRecords";

export interface BlockRequest {
  userId: Uuid;
  name: string;
}

export interface ReportRequest {
  conversationId: Uuid;
  messageId: Uuid | null;
  userId: Uuid;
  name: string;
  encrypted: boolean;
}

export interface DialogState {
  block: BlockRequest | null;
  report: ReportRequest | null;
  forward: readonly Message[];
  link: boolean;
  addMembers: Uuid | null;
}

const initial: DialogState = { block: null, report: null, forward: [], link: false, addMembers: null };

export const dialogStore = createStore<DialogState>(initial);

export const askBlock = (request: BlockRequest) => dialogStore.set({ block: request, report: null });
export const askReport = (request: ReportRequest) => dialogStore.set({ report: request, block: null });
export const closeSafetyDialog = () => dialogStore.set({ block: null, report: null });
export const askForward = (messages: readonly Message[]) => dialogStore.set({ forward: messages });
export const closeForward = () => dialogStore.set({ forward: [] });
export const setLinkDialog = (open: boolean) => dialogStore.set({ link: open });
export const setAddMembers = (chatId: Uuid | null) => dialogStore.set({ addMembers: chatId });
export const resetDialogs = () => dialogStore.set(initial);

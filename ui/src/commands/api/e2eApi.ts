import { invokeCommand } from "../invoke";
import type { E2eStatus, EncryptionDevice, LinkRequest, LinkStep } from "../answers";
import type { AuthState, Uuid } from "../types";

export const e2eApi = {
  status: () => invokeCommand<E2eStatus>("e2e_status"),
  // The twelve new recovery words, separated by single spaces.
  beginSetup: () => invokeCommand<string>("e2e_begin_setup"),
  // Each pair is a word's position and the word typed there.
  finishSetup: (typed: Array<[number, string]>) => invokeCommand<null>("e2e_finish_setup", { typed }),
  // The chats that could not be rejoined yet and reconnect later.
  recover: (words: string) => invokeCommand<Uuid[]>("e2e_recover", { words }),
  required: () => invokeCommand<boolean>("e2e_required"),
  startOver: (password: string) => invokeCommand<AuthState>("e2e_start_over", { password }),
  acceptKeyChange: (conversationId: Uuid) => invokeCommand<null>("e2e_accept_key_change", { conversationId }),
  start: (conversationId: Uuid) => invokeCommand<null>("e2e_start", { conversationId }),
  linkBegin: () => invokeCommand<{ link_id: Uuid; code: string; expires_at: string }>("e2e_link_begin"),
  linkStep: () => invokeCommand<LinkStep>("e2e_link_step"),
  // Whether the link had brought the account key over before it was cancelled.
  linkCancel: () => invokeCommand<boolean>("e2e_link_cancel"),
  linkMoved: () => invokeCommand<{ done: number; total: number }>("e2e_link_moved"),
  links: () => invokeCommand<LinkRequest[]>("e2e_links"),
  linkApprove: (linkId: Uuid, code: string, words: string | null = null) =>
    invokeCommand<null>("e2e_link_approve", { linkId, code, words }),
  // The code and its QR image for a waiting phone; no view of the page asks for it.
  linkOffer: (linkId: Uuid, words: string | null = null) =>
    invokeCommand<{ link_id: Uuid; code: string; qr: string }>("e2e_link_offer", { linkId, words }),
  linkApproveStep: () => invokeCommand<LinkStep>("e2e_link_approve_step"),
  linkAbort: () => invokeCommand<null>("e2e_link_abort"),
  chatPeople: (conversationId: Uuid) => invokeCommand<Uuid[] | null>("e2e_chat_people", { conversationId }),
  myDevices: () => invokeCommand<EncryptionDevice[]>("e2e_my_devices"),
  removeDevice: (deviceId: Uuid) => invokeCommand<null>("e2e_remove_device", { deviceId }),
};

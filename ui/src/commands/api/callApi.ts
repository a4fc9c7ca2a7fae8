import { invokeCommand } from "../invoke";
import type { Call, CallKeys, User } from "../../stores/chatRecords";
import type { CallView, CallWindowPayload, ChatLook } from "../answers";
import type { AuthState, Uuid } from "../types";

export type MuteSource = "microphone" | "camera" | "screen_share";
export type CallWindowMode = "ring" | "full" | "mini";

// How a group call's window shows its chat before the call's own record arrives.
export interface GroupLook {
  chat: ChatLook;
}

export const callApi = {
  start: (conversationId: Uuid, video: boolean) => invokeCommand<CallView>("call_start", { conversationId, video }),
  startGroup: (conversationId: Uuid, video: boolean) =>
    invokeCommand<CallView>("call_start_group", { conversationId, video }),
  mute: (callId: Uuid, userId: Uuid, sources: MuteSource[] = []) =>
    invokeCommand<null>("call_mute", { callId, userId, sources }),
  remove: (callId: Uuid, userId: Uuid) => invokeCommand<null>("call_remove", { callId, userId }),
  join: (callId: Uuid) => invokeCommand<CallView>("call_join", { callId }),
  decline: (callId: Uuid) => invokeCommand<null>("call_decline", { callId }),
  leave: (callId: Uuid) => invokeCommand<null>("call_leave", { callId }),
  keys: (callId: Uuid) => invokeCommand<CallKeys>("call_keys", { callId }),
  live: (conversationId: Uuid) => invokeCommand<Call | null>("call_live", { conversationId }),
  abandon: () => invokeCommand<null>("call_abandon"),
};

export const callWindowApi = {
  start: (conversationId: Uuid, video: boolean, group?: GroupLook) =>
    invokeCommand<null>(
      "call_window_start",
      group ? { conversationId, video, group: true, chat: group.chat } : { conversationId, video },
    ),
  join: (call: Call, chat: ChatLook | null = null) => invokeCommand<null>("call_window_join", { call, chat }),
  take: () => invokeCommand<CallWindowPayload | null>("call_window_take"),
  mode: (mode: CallWindowMode, video: boolean) => invokeCommand<null>("call_window_mode", { mode, video }),
  show: () => invokeCommand<null>("call_window_show"),
  close: () => invokeCommand<null>("call_window_close"),
  peer: (conversationId: Uuid) => invokeCommand<User | null>("call_peer", { conversationId }),
  // The call window's own check of who is signed in.
  me: () => invokeCommand<AuthState>("auth_state"),
};

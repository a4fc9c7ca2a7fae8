// The main window's side of calls: whether the call window holds a call, the company's call
// policy, the group calls live in each chat, and starting or joining a call by asking the
// native side to open the call window. The two windows share no memory; the call window tells
// this one its state and its notices as events.

import type { ChatLook } from "../commands/answers";
import { callApi, callWindowApi } from "../commands/api/callApi";
import {
  listenEvent,
  sendCallDevice,
  shellEvents,
  type CallSayPayload,
  type CallStatePayload,
  type Listening,
} from "../commands";
import { isTextKey, t, type TextParams } from "../i18n";
import type { DeviceKind } from "../lib/deviceChoice";
import { createStore } from "../lib/store";
import { readCallPolicy, writeCallPolicy } from "./callPolicy";
import type { Call } from "./chatRecords";
import type { ClientEvent } from "./clientEvent";
import { showToast } from "./toastStore";

export interface CallControllerState {
  enabled: boolean;
  videoEnabled: boolean;
  groupMax: number;
  busy: boolean;
  callId: string | null;
  pending: boolean;
  live: ReadonlyMap<string, Call>;
}

const initial = (): CallControllerState => ({
  ...readCallPolicy(),
  busy: false,
  callId: null,
  pending: false,
  live: new Map(),
});

export const callController = createStore<CallControllerState>(initial());

function setLive(conversationId: string, call: Call | null) {
  const live = callController.get().live;
  const before = live.get(conversationId);
  if (!call && !before) return;
  const next = new Map(live);
  if (call) next.set(conversationId, call);
  else next.delete(conversationId);
  callController.set({ live: next });
}

async function whilePending(run: () => Promise<unknown>) {
  callController.set({ pending: true });
  try {
    await run();
  } catch {
    showToast("error", t("call.err.failed"));
  } finally {
    callController.set({ pending: false });
  }
}

// A call started from a chat: one-to-one with no look, a group call with the chat's look.
export async function startCall(conversationId: string, video: boolean, groupLook: ChatLook | null = null) {
  const state = callController.get();
  if (state.pending) return;
  if (state.busy) {
    showToast("error", t("call.err.inAnother"));
    return;
  }
  await whilePending(() => callWindowApi.start(conversationId, video, groupLook ? { chat: groupLook } : undefined));
}

export async function joinCall(call: Call, look: ChatLook | null) {
  const state = callController.get();
  if (state.pending) return;
  if (state.callId === call.id) {
    await callWindowApi.show().catch(() => undefined);
    return;
  }
  if (state.busy) {
    showToast("error", t("call.err.inAnother"));
    return;
  }
  await whilePending(() => callWindowApi.join(call, look ?? { title: null, photo: null, caller: null }));
}

export async function refreshLive(conversationId: string) {
  try {
    const call = await callApi.live(conversationId);
    setLive(conversationId, call && call.group && call.status !== "ended" ? call : null);
  } catch {
    // The banner stays as it was.
  }
}

export function onCallControllerEvent(event: ClientEvent) {
  switch (event.kind) {
    case "group_call_started":
    case "group_call_updated": {
      const call = event.call;
      const conversationId = call?.conversation_id;
      if (!call || !conversationId) return;
      if (call.status === "ended") {
        if (callController.get().live.get(conversationId)?.id === call.id) setLive(conversationId, null);
        return;
      }
      setLive(conversationId, { ...call, joined_count: event.joined_count });
      return;
    }
    case "group_call_ended": {
      const conversationId = event.call?.conversation_id;
      if (conversationId && callController.get().live.get(conversationId)?.id === event.call?.id) {
        setLive(conversationId, null);
      }
      return;
    }
    case "policy": {
      const policy = {
        enabled: event.calls,
        videoEnabled: event.calls && event.video_calls,
        groupMax: event.calls && event.call_max_participants > 0 ? event.call_max_participants : 0,
      };
      callController.set(policy);
      writeCallPolicy(policy);
      return;
    }
    default:
      return;
  }
}

const refreshingKeys = new Set(["call.err.full", "call.err.ended", "call.err.removed"]);

function onSay(say: CallSayPayload) {
  if (!say || !isTextKey(say.key)) return;
  showToast(say.tone === "ok" ? "ok" : "error", t(say.key, (say.params ?? {}) as TextParams));
  if (refreshingKeys.has(say.key)) {
    for (const conversationId of callController.get().live.keys()) void refreshLive(conversationId);
  }
}

function onState(state: CallStatePayload) {
  if (!state) return;
  const busy = state.busy === true;
  callController.set({ busy, callId: busy && typeof state.callId === "string" ? state.callId : null });
}

// The call window's events, heard while the signed-in main view is shown.
export function listenToCallWindow(): Listening[] {
  return [listenEvent(shellEvents.callState, onState), listenEvent(shellEvents.callSay, onSay)];
}

// A device chosen in the settings switches the call to it.
export function sendDeviceToCallWindow(kind: DeviceKind, id: string) {
  if (!callController.get().busy) return;
  void sendCallDevice({ kind, id: id === "" ? "default" : id });
}

export function resetCallController() {
  callController.set(initial());
}

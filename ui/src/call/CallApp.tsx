// The call window's application: it checks who is signed in, takes the payload the native
// side keeps for it, and then draws the current call, the mini bar, the ring card and its
// notices, following the native side's window events and the client events.

import { useEffect, useMemo, useState } from "react";
import type { CallWindowPayload, ChatLook } from "../commands/answers";
import type { Call } from "../stores/chatRecords";
import { callApi, callWindowApi } from "../commands/api/callApi";
import { listenEvent, sendCallSay, sendCallState, shellEvents, type CallDevicePayload } from "../commands";
import { t } from "../i18n";
import { callsSupported } from "../lib/callSupport";
import { deviceChoice } from "../lib/deviceChoice";
import { useStore } from "../lib/store";
import { readCallPolicy } from "../stores/callPolicy";
import { isClientEvent } from "../stores/clientEvent";
import { showToast } from "../stores/toastStore";
import { Notices } from "../widgets/Notices";
import { CallContext, type CallWindow } from "./callContext";
import { CallEngine } from "./CallEngine";
import { CallStore } from "./CallStore";
import { CallTones } from "../lib/callTones";
import { GroupScreen } from "./GroupScreen";
import type { MediaRoomFactory } from "./mediaRoom";
import { MiniBar } from "./MiniBar";
import { OneToOneScreen } from "./OneToOneScreen";
import { People } from "./people";
import { RingCard } from "./RingCard";
import "./call.css";

declare global {
  interface Window {
    // The browser tests bring a media room of their own here, as they bring the shell's bridge.
    __zeltoMediaRoom?: MediaRoomFactory;
  }
}

// The media client is loaded the first time a call needs it; a web view without real-time
// media fails the connect, which the store reports as a media failure.
const makeRoom: MediaRoomFactory = async (settings) => {
  const testRoom = window.__zeltoMediaRoom;
  if (testRoom) return testRoom(settings);
  if (!callsSupported()) throw new Error("no real-time media in this web view");
  const { createLivekitRoom } = await import("./livekitRoom");
  return createLivekitRoom(settings);
};

const blurMinimizeMs = 250;

function createCallWindow(): CallWindow {
  const people = new People();
  const engine = new CallEngine({ makeRoom, devices: () => deviceChoice.get() });
  const tones = new CallTones(() => deviceChoice.get());
  const store = new CallStore({
    commands: { ...callApi, mode: callWindowApi.mode, close: callWindowApi.close },
    media: engine,
    tones,
    policy: readCallPolicy(),
    sendState: (state) => void sendCallState(state),
    sendSay: (say) => void sendCallSay(say),
    nameOf: (conversationId, userId) => people.nameOf(conversationId, userId),
  });
  return { store, engine, people, tones };
}

function handlePayload(window: CallWindow, payload: CallWindowPayload) {
  const { store, people } = window;
  switch (payload.kind) {
    case "start":
      if (payload.chat) people.setLook(payload.conversation_id, payload.chat);
      if (payload.group) people.loadMembers(payload.conversation_id);
      else people.loadPeer(payload.conversation_id);
      void store.start(payload.conversation_id, payload.video, payload.group);
      break;
    case "join":
      lookOf(window, payload.call, payload.chat);
      void store.join(payload.call);
      break;
    default: {
      // Any other kind rings.
      const ring = payload as { call: Call; ring?: unknown; chat?: ChatLook | null };
      lookOf(window, ring.call, ring.chat ?? null);
      store.ringIn(ring.call, ring.ring === true, ring.chat ?? null);
    }
  }
  store.markHandled();
}

function lookOf(window: CallWindow, call: Call, chat: ChatLook | null) {
  const conversationId = call.conversation_id;
  if (!conversationId) return;
  window.people.setLook(conversationId, chat);
  if (call.group) window.people.loadMembers(conversationId);
  else window.people.loadPeer(conversationId);
}

// Ctrl (or Command) with Shift and without Alt, by the physical key.
function shortcutOf(event: KeyboardEvent): "mute" | "camera" | null {
  if (!(event.ctrlKey || event.metaKey) || !event.shiftKey || event.altKey) return null;
  if (event.code === "KeyM") return "mute";
  if (event.code === "KeyV") return "camera";
  return null;
}

function useCallWindowStart(window: CallWindow) {
  useEffect(() => {
    const { store, engine, tones } = window;
    let stopped = false;
    const listenings = [
      listenEvent<CallWindowPayload>(shellEvents.callOpen, (payload) => payload && handlePayload(window, payload)),
      listenEvent(shellEvents.callExpand, () => store.setMinimized(false)),
      listenEvent(shellEvents.callMini, () => store.setMinimized(true)),
      listenEvent(shellEvents.callClose, () => store.onCloseAsked()),
      listenEvent<CallDevicePayload>(shellEvents.callDevice, (device) => {
        if (store.state.get().current) void engine.useDevice(device.kind, device.id).catch(() => undefined);
      }),
      listenEvent<unknown>(shellEvents.chat, (payload) => {
        if (isClientEvent(payload)) store.onChat(payload);
      }),
    ];
    let stopResume = () => {};
    void (async () => {
      const close = () => void callWindowApi.close().catch(() => undefined);
      try {
        const auth = await callWindowApi.me();
        if (stopped) return;
        if (auth.kind !== "signed_in") return close();
        tones.preload();
        stopResume = tones.resumeOnFirstInput();
        const payload = await callWindowApi.take();
        if (stopped) return;
        if (!payload) return close();
        handlePayload(window, payload);
      } catch {
        if (!stopped) close();
      }
    })();
    return () => {
      stopped = true;
      stopResume();
      for (const listening of listenings) listening.unlisten();
    };
  }, [window]);

  // A window left for a moment shrinks to the mini bar.
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const cancel = () => {
      if (timer !== null) clearTimeout(timer);
      timer = null;
    };
    const blur = () => {
      cancel();
      timer = setTimeout(() => {
        timer = null;
        if (!document.hasFocus()) window.store.autoMinimize();
      }, blurMinimizeMs);
    };
    globalThis.addEventListener("blur", blur);
    globalThis.addEventListener("focus", cancel);
    const keys = (event: KeyboardEvent) => {
      const shortcut = shortcutOf(event);
      const current = window.store.state.get().current;
      if (!shortcut || !current || current.phase === "ended") return;
      event.preventDefault();
      if (shortcut === "mute") window.store.toggleMute();
      else window.store.toggleCamera();
    };
    globalThis.addEventListener("keydown", keys);
    return () => {
      cancel();
      globalThis.removeEventListener("blur", blur);
      globalThis.removeEventListener("focus", cancel);
      globalThis.removeEventListener("keydown", keys);
    };
  }, [window]);
}

// The store's notices in this window's language, each shown once.
function useNotices(window: CallWindow) {
  const notice = useStore(window.store.state, (s) => s.notice);
  useEffect(() => {
    if (notice) showToast(notice.tone, t(notice.key, notice.params));
  }, [notice]);
}

export function CallApp() {
  const [window] = useState(createCallWindow);
  useCallWindowStart(window);
  useNotices(window);
  const current = useStore(window.store.state, (s) => s.current);
  const incoming = useStore(window.store.state, (s) => s.incoming);
  const full = current !== null && !current.minimized;
  const ringOnly = incoming !== null && current === null;
  const value = useMemo(() => window, [window]);
  return (
    <CallContext.Provider value={value}>
      <main className="call-app" data-ring={ringOnly ? "" : undefined}>
        {full && (current.call.group ? <GroupScreen current={current} /> : <OneToOneScreen current={current} />)}
        <div className="call-rest" inert={full && !incoming ? true : undefined}>
          {current?.minimized && <MiniBar current={current} />}
        </div>
        {incoming && <RingCard ring={incoming} />}
        <Notices />
      </main>
    </CallContext.Provider>
  );
}

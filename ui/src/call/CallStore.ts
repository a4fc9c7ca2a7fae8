// The call window's state: the ring, the current call and what is under way, moved by the
// person's actions, the client events, and the media engine's events. One start, join or accept
// runs at a time (`pending`), and every answer or event names its call, so a late one for
// another call changes nothing.

import type { CallView, ChatLook } from "../commands/answers";
import type { CallWindowMode, MuteSource } from "../commands/api/callApi";
import type { CallSayPayload, CallStatePayload } from "../commands/events";
import type { TextKey, TextParams } from "../i18n";
import { createStore, type Store } from "../lib/store";
import type { Call, CallKeys } from "../stores/chatRecords";
import type { ClientEvent } from "../stores/clientEvent";
import {
  callErrorText,
  endFromCall,
  groupRingback,
  shareErrorText,
  windowMode,
  type CallEnd,
  type CallPhase,
} from "./call.rules";
import type { EngineEvent, PeerTile } from "./CallEngine";
import type { Tone, TonePlayer } from "../lib/callTones";

export interface IncomingRing {
  call: Call;
  ring: boolean;
  chat: ChatLook | null;
}

export interface CurrentCall {
  call: Call;
  outgoing: boolean;
  phase: CallPhase;
  muted: boolean;
  camera: boolean;
  peerMuted: boolean;
  remoteVideo: MediaStreamTrack | null;
  localVideo: MediaStreamTrack | null;
  reconnecting: boolean;
  liveSince: number | null;
  end: CallEnd | null;
  minimized: boolean;
  identity: string;
  peers: PeerTile[];
  speakers: string[];
  sharing: boolean;
  screen: { identity: string; track: MediaStreamTrack } | null;
}

export interface CallState {
  enabled: boolean;
  videoEnabled: boolean;
  incoming: IncomingRing | null;
  current: CurrentCall | null;
  pending: boolean;
  // A notice shown in the call window itself.
  notice: { id: number; tone: "ok" | "error"; key: TextKey; params?: TextParams } | null;
}

// The engine as the store drives it.
export interface CallMedia {
  connect(view: CallView, video: boolean): Promise<void>;
  setKeys(keys: CallKeys): Promise<void>;
  setMic(on: boolean): Promise<void>;
  setCamera(on: boolean): Promise<void>;
  setScreen(on: boolean): Promise<void>;
  disconnect(): Promise<void>;
  subscribe(listener: (event: EngineEvent) => void): () => void;
}

// The commands the store calls.
export interface CallCommands {
  start(conversationId: string, video: boolean): Promise<CallView>;
  startGroup(conversationId: string, video: boolean): Promise<CallView>;
  join(callId: string): Promise<CallView>;
  decline(callId: string): Promise<null>;
  leave(callId: string): Promise<null>;
  keys(callId: string): Promise<CallKeys>;
  mute(callId: string, userId: string, sources: MuteSource[]): Promise<null>;
  remove(callId: string, userId: string): Promise<null>;
  mode(mode: CallWindowMode, video: boolean): Promise<null>;
  close(): Promise<null>;
}

export interface CallStoreDeps {
  commands: CallCommands;
  media: CallMedia;
  tones: TonePlayer;
  policy: { enabled: boolean; videoEnabled: boolean };
  // Events to the main window.
  sendState(state: CallStatePayload): void;
  sendSay(say: CallSayPayload): void;
  // The display name of a user in a chat, when the window knows it.
  nameOf(conversationId: string | undefined, userId: string): string | null;
  now?: () => number;
}

export const endedShownMs = 1800;
export const recentlyEndedMs = 120_000;
export const shareStoppedDelayMs = 1500;
export const hostShareNoticeMs = 3000;

const codeOf = (caught: unknown): string => {
  if (typeof caught === "object" && caught !== null && "code" in caught) {
    const code = (caught as { code: unknown }).code;
    if (typeof code === "string") return code;
  }
  return "client.unknown";
};

let noticeId = 0;

export class CallStore {
  readonly state: Store<CallState>;
  private recentlyEnded = new Map<string, { call: Call; timer: ReturnType<typeof setTimeout> }>();
  private cleanupTimer: ReturnType<typeof setTimeout> | null = null;
  private shareStoppedTimer: ReturnType<typeof setTimeout> | null = null;
  private hostShareNoticeAt = -Infinity;
  private lastReport: CallStatePayload = { busy: false, callId: null };
  private lastMode: { mode: CallWindowMode; video: boolean } | null = null;
  private ringbackOn = false;
  // Set once the window has handled a payload, so that with nothing left it may close.
  private handled = false;
  private closing = false;
  private readonly now: () => number;

  constructor(private readonly deps: CallStoreDeps) {
    this.now = deps.now ?? Date.now;
    this.state = createStore<CallState>({
      enabled: deps.policy.enabled,
      videoEnabled: deps.policy.videoEnabled,
      incoming: null,
      current: null,
      pending: false,
      notice: null,
    });
    this.state.subscribe(() => this.afterChange());
    deps.media.subscribe((event) => this.onEngine(event));
  }

  markHandled(): void {
    this.handled = true;
    this.afterChange();
  }

  private get current() {
    return this.state.get().current;
  }

  private setCurrent(change: Partial<CurrentCall>, callId?: string) {
    this.state.update((state) => {
      const current = state.current;
      if (!current || (callId !== undefined && current.call.id !== callId)) return state;
      return { ...state, current: { ...current, ...change } };
    });
  }

  private play(tone: Tone, loop = false) {
    this.ringbackOn = false;
    this.deps.tones.play(tone, loop);
  }

  private stopSounds() {
    this.ringbackOn = false;
    this.deps.tones.stop();
  }

  // A notice: in the call window while a call is current, else in the main window.
  say(tone: "ok" | "error", key: TextKey, params?: TextParams, toMain = false) {
    const current = this.current;
    if (!toMain && current) {
      this.state.set({ notice: { id: ++noticeId, tone, key, params } });
      return;
    }
    this.deps.sendSay({ tone, key, params: params as Record<string, unknown> | undefined });
  }

  private sayError(code: string) {
    this.say("error", callErrorText(code));
  }

  // The busy report, the window's mode and the group ringback follow every change.
  private afterChange() {
    const { current, incoming, pending } = this.state.get();
    const busy = pending || (current !== null && current.phase !== "ended");
    const callId = busy && current ? current.call.id : null;
    if (busy !== this.lastReport.busy || callId !== this.lastReport.callId) {
      this.lastReport = { busy, callId };
      this.deps.sendState({ busy, callId });
    }

    const { mode, video } = windowMode({
      current: current && {
        ended: current.phase === "ended",
        group: current.call.group === true,
        minimized: current.minimized,
        video: current.call.video === true,
        camera: current.camera,
        remoteVideo: current.remoteVideo !== null,
      },
      ring: incoming && { video: incoming.call.video === true },
      lastMode: this.lastMode?.mode ?? null,
    });
    if (mode === null) {
      if (this.handled && !pending && !this.closing) {
        this.closing = true;
        void this.deps.commands.close().catch(() => undefined);
      }
    } else {
      this.closing = false;
      if (this.lastMode?.mode !== mode || this.lastMode.video !== video) {
        this.lastMode = { mode, video };
        void this.deps.commands.mode(mode, video).catch(() => undefined);
      }
    }

    if (current && current.phase !== "ended") {
      const loop = groupRingback({
        group: current.call.group === true,
        outgoing: current.outgoing,
        phase: current.phase,
        peerCount: current.peers.length,
        call: current.call,
        ownIdentity: current.identity,
      });
      if (loop && !this.ringbackOn) {
        this.deps.tones.play("ringback", true);
        this.ringbackOn = true;
      } else if (!loop && this.ringbackOn && current.call.group) {
        this.stopSounds();
      }
    }
  }

  private isRecentlyEnded(callId: string) {
    return this.recentlyEnded.has(callId);
  }

  private rememberEnded(call: Call) {
    const before = this.recentlyEnded.get(call.id);
    if (before) clearTimeout(before.timer);
    const timer = setTimeout(() => this.recentlyEnded.delete(call.id), recentlyEndedMs);
    this.recentlyEnded.set(call.id, { call, timer });
  }

  private newCurrent(view: CallView, outgoing: boolean, phase: CallPhase, camera: boolean): CurrentCall {
    if (this.cleanupTimer !== null) clearTimeout(this.cleanupTimer);
    this.cleanupTimer = null;
    return {
      call: view.call,
      outgoing,
      phase,
      muted: false,
      camera,
      peerMuted: false,
      remoteVideo: null,
      localVideo: null,
      reconnecting: false,
      liveSince: null,
      end: null,
      minimized: false,
      identity: view.identity,
      peers: [],
      speakers: [],
      sharing: false,
      screen: null,
    };
  }

  // Ends the current call `callId` once: its sound, the engine, and `current` cleared later.
  private end(callId: string, reason: CallEnd, final?: Call, disconnect = true) {
    const current = this.current;
    if (!current || current.call.id !== callId || current.phase === "ended") return;
    this.play(reason === "busy" || reason === "declined" ? "busy" : "ended");
    if (disconnect) void this.deps.media.disconnect().catch(() => undefined);
    this.setCurrent({
      phase: "ended",
      end: reason,
      call: final ?? current.call,
      remoteVideo: null,
      localVideo: null,
      reconnecting: false,
      minimized: false,
    });
    const ended = this.current;
    if (this.cleanupTimer !== null) clearTimeout(this.cleanupTimer);
    this.cleanupTimer = setTimeout(() => {
      this.cleanupTimer = null;
      if (
        this.current === ended ||
        (this.current && this.current.call.id === callId && this.current.phase === "ended")
      ) {
        this.state.set({ current: null });
      }
    }, endedShownMs);
  }

  private goLive(callId: string) {
    const current = this.current;
    if (!current || current.call.id !== callId || current.phase === "live" || current.phase === "ended") return;
    this.play("connected");
    this.setCurrent({ phase: "live", liveSince: this.now() });
  }

  // Connects the engine; a media connection that cannot be made fails the call.
  private async connect(view: CallView, video: boolean) {
    const callId = view.call.id;
    try {
      await this.deps.media.connect(view, video);
    } catch {
      const current = this.current;
      if (!current || current.call.id !== callId || current.phase === "ended") return;
      this.say("error", "call.err.media");
      void this.deps.commands.leave(callId).catch(() => undefined);
      this.end(callId, "failed");
      return;
    }
    if (view.call.group) this.goLive(callId);
  }

  async start(conversationId: string, video: boolean, group: boolean): Promise<void> {
    const { pending, current } = this.state.get();
    if (pending) return;
    if (current && current.phase !== "ended") {
      this.sayError("call.in_another_call");
      return;
    }
    this.state.set({ pending: true });
    let view: CallView;
    try {
      view = group
        ? await this.deps.commands.startGroup(conversationId, video)
        : await this.deps.commands.start(conversationId, video);
    } catch (caught) {
      this.state.set({ pending: false });
      const code = codeOf(caught);
      if (code === "call.busy") this.play("busy");
      this.sayError(code);
      return;
    }
    // A start answers for the chat it was asked for; another chat's call is left at once.
    if (view.call.conversation_id !== undefined && view.call.conversation_id !== conversationId) {
      this.state.set({ pending: false });
      void this.deps.commands.leave(view.call.id).catch(() => undefined);
      this.sayError("client.protocol");
      return;
    }
    this.state.set({ pending: false, current: this.newCurrent(view, true, group ? "connecting" : "calling", video) });
    const recent = this.recentlyEnded.get(view.call.id);
    if (recent) {
      this.end(view.call.id, endFromCall(recent.call, true), recent.call);
      return;
    }
    if (!group) this.play("ringback", true);
    await this.connect(view, video);
  }

  async join(call: Call): Promise<void> {
    const { pending, current } = this.state.get();
    if (pending) return;
    if (current && current.call.id === call.id && current.phase !== "ended") return;
    if (current && current.phase !== "ended") {
      this.sayError("call.in_another_call");
      return;
    }
    this.state.set({ pending: true });
    await this.joinNow(call);
  }

  private async joinNow(call: Call, video = call.video === true): Promise<boolean> {
    let view: CallView;
    try {
      view = await this.deps.commands.join(call.id);
    } catch (caught) {
      this.state.update((state) => ({
        ...state,
        pending: false,
        incoming: state.incoming?.call.id === call.id ? null : state.incoming,
      }));
      this.sayError(codeOf(caught));
      return false;
    }
    if (view.call.id !== call.id) {
      this.state.set({ pending: false });
      void this.deps.commands.leave(view.call.id).catch(() => undefined);
      this.sayError("client.protocol");
      return false;
    }
    this.state.update((state) => ({
      ...state,
      pending: false,
      incoming: state.incoming?.call.id === call.id ? null : state.incoming,
      current: this.newCurrent(view, false, "connecting", video),
    }));
    if (this.isRecentlyEnded(call.id)) {
      this.end(call.id, "ended");
      return true;
    }
    await this.connect(view, video);
    return true;
  }

  ringIn(call: Call, ring: boolean, chat: ChatLook | null): void {
    const { current, incoming } = this.state.get();
    if ((current && current.call.id === call.id) || this.isRecentlyEnded(call.id)) return;
    if (incoming && incoming.call.id === call.id) {
      if (!incoming.chat && chat) this.state.set({ incoming: { ...incoming, chat } });
      return;
    }
    this.state.set({ incoming: { call, ring, chat } });
    if (ring) this.play("ring", true);
  }

  async accept(): Promise<void> {
    const { incoming, pending, current } = this.state.get();
    if (!incoming || pending) return;
    this.stopSounds();
    this.state.set({ pending: true });
    if (current && current.phase !== "ended") await this.hangUp();
    await this.joinNow(incoming.call, incoming.call.video === true);
  }

  decline(): void {
    const incoming = this.state.get().incoming;
    this.stopSounds();
    this.state.set({ incoming: null });
    if (incoming) void this.deps.commands.decline(incoming.call.id).catch(() => undefined);
  }

  async hangUp(): Promise<void> {
    const current = this.current;
    if (!current || current.phase === "ended") return;
    const callId = current.call.id;
    this.end(callId, "ended", undefined, false);
    await this.deps.commands.leave(callId).catch(() => undefined);
    await this.deps.media.disconnect().catch(() => undefined);
  }

  // The window's close button: hang up, else decline, else close.
  onCloseAsked(): void {
    const { current, incoming } = this.state.get();
    if (current && current.phase !== "ended") void this.hangUp();
    else if (incoming) this.decline();
    else void this.deps.commands.close().catch(() => undefined);
  }

  toggleMute(): void {
    const current = this.current;
    if (!current || current.phase === "ended") return;
    const muted = !current.muted;
    this.setCurrent({ muted });
    void this.deps.media.setMic(!muted).catch(() => undefined);
  }

  toggleCamera(): void {
    const current = this.current;
    if (!current || current.phase === "ended") return;
    if (!current.camera && !this.state.get().videoEnabled) {
      this.sayError("call.video_disabled");
      return;
    }
    const camera = !current.camera;
    this.setCurrent({ camera });
    void this.deps.media.setCamera(camera).catch(() => undefined);
  }

  async toggleScreen(): Promise<void> {
    const current = this.current;
    if (!current || current.phase !== "live") return;
    if (current.sharing) {
      await this.deps.media.setScreen(false).catch(() => undefined);
      return;
    }
    if (!this.state.get().videoEnabled) {
      this.sayError("call.video_disabled");
      return;
    }
    if (current.screen) {
      this.say("error", "call.err.someoneSharing");
      return;
    }
    try {
      await this.deps.media.setScreen(true);
    } catch (caught) {
      const key = shareErrorText(codeOf(caught));
      if (key) this.say("error", key);
    }
  }

  setMinimized(minimized: boolean): void {
    const current = this.current;
    if (!current || (minimized && current.phase === "ended")) return;
    this.setCurrent({ minimized });
  }

  // Asked when the window has lost the focus for a moment.
  autoMinimize(): void {
    const { current, incoming } = this.state.get();
    if (!current || current.phase === "ended" || current.minimized || incoming) return;
    this.setCurrent({ minimized: true });
  }

  async mute(userId: string, sources: MuteSource[]): Promise<void> {
    const current = this.current;
    if (!current || !current.call.group || current.phase === "ended") return;
    try {
      await this.deps.commands.mute(current.call.id, userId, sources);
    } catch (caught) {
      this.sayError(codeOf(caught));
    }
  }

  async remove(userId: string): Promise<boolean> {
    const current = this.current;
    if (!current || !current.call.group || current.phase === "ended") return false;
    try {
      await this.deps.commands.remove(current.call.id, userId);
      return true;
    } catch (caught) {
      this.sayError(codeOf(caught));
      return false;
    }
  }

  private async setKeys(keys: CallKeys) {
    const current = this.current;
    if (!current || current.call.id !== keys.call_id || current.phase === "ended") return;
    await this.deps.media.setKeys(keys).catch(() => undefined);
  }

  private replaceRing(call: Call) {
    this.state.update((state) =>
      state.incoming?.call.id === call.id ? { ...state, incoming: { ...state.incoming, call } } : state,
    );
  }

  private clearRing(callId: string) {
    if (this.state.get().incoming?.call.id !== callId) return;
    this.stopSounds();
    this.state.set({ incoming: null });
  }

  onChat(event: ClientEvent): void {
    switch (event.kind) {
      case "policy":
        this.state.set({ enabled: event.calls, videoEnabled: event.calls && event.video_calls });
        return;
      case "call_incoming":
        if (event.call) this.ringIn(event.call, event.ring, null);
        return;
      case "group_call_started": {
        const call = event.call;
        if (!call) return;
        if (event.ring && !event.by_me) this.ringIn(call, true, null);
        else this.setCurrent({ call }, call.id);
        return;
      }
      case "group_call_updated":
        this.onGroupUpdated(event);
        return;
      case "group_call_ended": {
        const call = event.call;
        if (!call) return;
        this.rememberEnded(call);
        this.clearRing(call.id);
        this.end(call.id, "ended", call);
        return;
      }
      case "call_updated": {
        const call = event.call;
        if (!call) return;
        const { incoming, pending } = this.state.get();
        if (incoming?.call.id === call.id) {
          if (event.reason === "answered" && !pending) {
            this.clearRing(call.id);
            this.say("ok", "call.answeredElsewhere");
          } else this.replaceRing(call);
        }
        const current = this.current;
        if (!current || current.call.id !== call.id || current.phase === "ended") return;
        this.setCurrent({ call });
        if (event.reason === "answered" && current.phase === "calling") {
          this.stopSounds();
          this.setCurrent({ phase: "connecting" });
        }
        if (event.reason === "connected" && call.answered_at) this.goLive(call.id);
        return;
      }
      case "call_ended": {
        const call = event.call;
        if (!call) return;
        this.rememberEnded(call);
        this.clearRing(call.id);
        const current = this.current;
        if (current && current.call.id === call.id) this.end(call.id, endFromCall(call, current.outgoing), call);
        return;
      }
      case "call_keys":
        void this.setKeys(event.keys);
        return;
      default:
        return;
    }
  }

  private onGroupUpdated(event: Extract<ClientEvent, { kind: "group_call_updated" }>) {
    if (!event.call) return;
    const call: Call = { ...event.call, joined_count: event.joined_count };
    const { incoming, pending } = this.state.get();
    if (incoming?.call.id === call.id) {
      const aboutMeElsewhere =
        event.about_me &&
        !event.this_device &&
        (event.reason === "declined" || event.reason === "removed" || (event.reason === "joined" && !pending));
      if (event.reason === "ring_ended" || aboutMeElsewhere) this.clearRing(call.id);
      else this.replaceRing(call);
    }
    const current = this.current;
    if (!current || current.call.id !== call.id || current.phase === "ended") {
      if (current && current.call.id === call.id && event.this_device && event.reason === "removed") {
        this.sayRemoved(current.call.conversation_id, event.by);
      }
      return;
    }
    this.setCurrent({ call });
    if (!event.this_device) return;
    const name = event.by ? this.deps.nameOf(call.conversation_id, event.by) : null;
    const named = name ? { name } : undefined;
    switch (event.reason) {
      case "muted": {
        const sources = event.sources.length === 0 ? ["microphone"] : event.sources;
        if (sources.includes("microphone")) {
          this.setCurrent({ muted: true });
          void this.deps.media.setMic(false).catch(() => undefined);
        }
        if (sources.includes("camera")) {
          this.setCurrent({ camera: false });
          void this.deps.media.setCamera(false).catch(() => undefined);
        }
        if (sources.length === 1 && sources[0] === "screen_share") {
          this.hostShareNoticeAt = this.now();
          if (this.shareStoppedTimer !== null) clearTimeout(this.shareStoppedTimer);
          this.shareStoppedTimer = null;
          this.say("ok", name ? "call.shareStoppedBy" : "call.shareStoppedByHost", named);
        } else if (!sources.includes("microphone")) {
          this.say("ok", name ? "call.cameraOffBy" : "call.cameraOffByHost", named);
        } else {
          this.say("ok", name ? "call.mutedBy" : "call.mutedByHost", named);
        }
        return;
      }
      case "removed":
        this.end(call.id, "removed");
        this.sayRemoved(call.conversation_id, event.by);
        return;
      case "left":
        this.end(call.id, current.phase === "live" ? "lost" : "failed");
        return;
      default:
        return;
    }
  }

  private sayRemoved(conversationId: string | undefined, by: string | null) {
    const name = by ? this.deps.nameOf(conversationId, by) : null;
    this.say("error", name ? "call.removedBy" : "call.removedByHost", name ? { name } : undefined, true);
  }

  private onEngine(event: EngineEvent) {
    const current = this.current;
    if (!current || current.phase === "ended") return;
    const callId = current.call.id;
    switch (event.kind) {
      case "peer_joined":
        if (!current.call.group) this.goLive(callId);
        return;
      case "peers":
        this.setCurrent({ peers: event.peers }, callId);
        return;
      case "speakers":
        this.setCurrent({ speakers: event.identities }, callId);
        return;
      case "local_muted":
        if (current.call.group) this.setCurrent(event.source === "mic" ? { muted: true } : { camera: false }, callId);
        return;
      case "remote_video":
        this.setCurrent({ remoteVideo: event.track }, callId);
        return;
      case "local_video":
        this.setCurrent({ localVideo: event.track }, callId);
        return;
      case "peer_muted":
        this.setCurrent({ peerMuted: event.muted }, callId);
        return;
      case "reconnecting":
        this.setCurrent({ reconnecting: true }, callId);
        return;
      case "reconnected":
        this.setCurrent({ reconnecting: false }, callId);
        return;
      case "lost":
        if (current.call.group && event.reason) {
          this.end(callId, event.reason === "removed" ? "removed" : "ended", undefined, false);
        } else {
          void this.deps.commands.leave(callId).catch(() => undefined);
          this.end(callId, current.phase === "live" ? "lost" : "failed", undefined, false);
        }
        return;
      case "need_keys":
        void this.deps.commands
          .keys(callId)
          .then((keys) => this.setKeys(keys))
          .catch(() => undefined);
        return;
      case "remote_screen":
        this.setCurrent({ screen: event.share }, callId);
        return;
      case "local_screen":
        this.setCurrent({ sharing: event.on }, callId);
        if (!event.on && event.stopped) {
          if (this.shareStoppedTimer !== null) clearTimeout(this.shareStoppedTimer);
          this.shareStoppedTimer = setTimeout(() => {
            this.shareStoppedTimer = null;
            if (this.now() - this.hostShareNoticeAt < hostShareNoticeMs) return;
            if (this.current?.call.id === callId) this.say("ok", "call.shareStopped");
          }, shareStoppedDelayMs);
        }
        return;
      case "device_error":
        if (event.device === "mic") {
          this.setCurrent({ muted: true }, callId);
          this.say("error", "call.err.mic");
        } else {
          this.setCurrent({ camera: false }, callId);
          this.say("error", "call.err.camera");
        }
        return;
      case "peer_left":
        return;
    }
  }
}

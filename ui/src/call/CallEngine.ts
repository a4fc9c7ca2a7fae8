// The call window's bridge to the call's media room: joins it with the address and token of a
// `CallView`, installs the per-participant frame keys, publishes our microphone, camera and
// screen, and turns what happens in the room into the few engine events the call store reads.
// Nothing is published before our own sending key is in place: a frame sent without it would
// go out under no key of ours.

import type { CallKeys } from "../stores/chatRecords";
import type { CallView } from "../commands/answers";
import { audioCapture, canChooseSpeaker, routeToSpeaker, type DeviceChoice } from "../lib/deviceChoice";
import type { DeviceKind, MediaDeviceItem, MediaRoom, MediaRoomFactory, RoomEvent, TrackSource } from "./mediaRoom";

export interface PeerTile {
  identity: string;
  video: MediaStreamTrack | null;
  screen: MediaStreamTrack | null;
  micMuted: boolean;
}

export type EngineEvent =
  | { kind: "peer_joined" }
  | { kind: "peer_left" }
  | { kind: "peers"; peers: PeerTile[] }
  | { kind: "speakers"; identities: string[] }
  | { kind: "remote_video"; track: MediaStreamTrack | null }
  | { kind: "local_video"; track: MediaStreamTrack | null }
  | { kind: "remote_screen"; share: { identity: string; track: MediaStreamTrack } | null }
  | { kind: "local_screen"; on: boolean; stopped?: boolean }
  | { kind: "local_muted"; source: "mic" | "camera" }
  | { kind: "peer_muted"; muted: boolean }
  | { kind: "reconnecting" }
  | { kind: "reconnected" }
  | { kind: "lost"; reason?: "removed" | "ended" }
  | { kind: "need_keys" }
  | { kind: "device_error"; device: "mic" | "camera"; denied: boolean };

// A failure the store tells apart by its code, like a command's.
export class EngineError extends Error {
  constructor(readonly code: string) {
    super(code);
  }
}

// Where the hidden audio of the others goes: tests leave the document alone.
export interface AudioOut {
  attach(track: MediaStreamTrack, choice: DeviceChoice): HTMLMediaElement | null;
  route(element: HTMLMediaElement, choice: DeviceChoice): void;
}

export const documentAudio: AudioOut = {
  attach(track, choice) {
    const element = document.createElement("audio");
    element.hidden = true;
    element.autoplay = true;
    element.srcObject = new MediaStream([track]);
    document.body.append(element);
    void routeToSpeaker(element, choice);
    void element.play().catch(() => undefined);
    return element;
  },
  route: (element, choice) => void routeToSpeaker(element, choice),
};

export const ownKeySwitchMs = 2000;
export const keyAskGapMs = 3000;
// A picker closed by the person takes at least this long; a refusal sooner is the system's.
export const sharePickerMs = 1000;

// Capture sizes: 720p for group calls, 1080p for one-to-one calls.
export const cameraResolution = (group: boolean) =>
  group ? { width: 1280, height: 720, frameRate: 30 } : { width: 1920, height: 1080, frameRate: 30 };

export interface EngineDeps {
  makeRoom: MediaRoomFactory;
  devices: () => DeviceChoice;
  audio?: AudioOut;
  now?: () => number;
}

function decodeKey(text: string): Uint8Array {
  const bytes = atob(text);
  const out = new Uint8Array(bytes.length);
  for (let i = 0; i < bytes.length; i++) out[i] = bytes.charCodeAt(i);
  return out;
}

const errorName = (caught: unknown) =>
  typeof caught === "object" && caught !== null && "name" in caught ? String((caught as { name: unknown }).name) : "";

export class CallEngine {
  private room: MediaRoom | null = null;
  private unlistenRoom: (() => void) | null = null;
  private listeners = new Set<(event: EngineEvent) => void>();
  private identity = "";
  private group = false;
  // Our own key index, null before our first key.
  private ownIndex: number | null = null;
  private ownKeyCurrent = false;
  private switchTimer: ReturnType<typeof setTimeout> | null = null;
  // The newest key set installed, so a late answer for an older one changes nothing.
  private epoch: number | null = null;
  private ownKeyText: string | null = null;
  private lastKeyAsk = -Infinity;
  private speaker = "";
  private camera = "";
  private stoppingScreen = false;
  private changingMic = false;
  private changingCamera = false;
  private leaving = false;
  private connected = false;
  // What the person asked for before our sending key was there.
  private wanted = { mic: false, camera: false };
  private published = { mic: false, camera: false };
  private audioElements = new Map<string, HTMLMediaElement>();
  private peers = new Map<string, PeerTile>();
  private remoteShare: { identity: string; track: MediaStreamTrack } | null = null;
  private readonly audio: AudioOut;
  private readonly now: () => number;

  constructor(private readonly deps: EngineDeps) {
    this.audio = deps.audio ?? documentAudio;
    this.now = deps.now ?? Date.now;
  }

  subscribe(listener: (event: EngineEvent) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private emit(event: EngineEvent) {
    for (const listener of [...this.listeners]) listener(event);
  }

  async connect(view: CallView, video: boolean): Promise<void> {
    this.reset();
    this.identity = view.identity;
    this.group = view.call.group === true;
    this.leaving = false;
    const choice = this.deps.devices();
    this.speaker = choice.audiooutput;
    this.camera = choice.videoinput;
    const room = await this.deps.makeRoom({
      group: this.group,
      audio: audioCapture(choice),
      camera: { ...(choice.videoinput ? { deviceId: { ideal: choice.videoinput } } : {}) },
    });
    this.room = room;
    this.unlistenRoom = room.on((event) => this.onRoom(room, event));
    try {
      this.wanted = { mic: true, camera: video };
      await this.setKeys(view.keys);
      await room.enableEncryption();
      await room.connect(view.url, view.token);
    } catch (caught) {
      // Nothing may stay half open: the room is closed without a lost event.
      this.forget(room);
      await room.disconnect().catch(() => undefined);
      throw caught;
    }
    if (this.room !== room) {
      if (this.leaving) return;
      // The room closed while connecting: the connect failed.
      throw new Error("the media room closed while connecting");
    }
    this.connected = true;
    const present = room.remoteIdentities();
    for (const identity of present) this.peerOf(identity);
    if (present.length > 0) this.emit({ kind: "peer_joined" });
    this.reportPeers();
    await this.publishWanted(room);
  }

  // Our tracks go out only once our own key is the sending key.
  private async publishWanted(room: MediaRoom) {
    if (!this.ownKeyCurrent || !this.connected || this.room !== room) return;
    if (this.wanted.mic && !this.published.mic) await this.turnMic(room, true);
    if (this.wanted.camera && !this.published.camera) await this.turnCamera(room, true);
  }

  private async turnMic(room: MediaRoom, on: boolean) {
    this.changingMic = true;
    try {
      await room.setMic(on);
      this.published.mic = on;
    } catch (caught) {
      this.wanted.mic = false;
      this.emit({ kind: "device_error", device: "mic", denied: errorName(caught) === "NotAllowedError" });
    } finally {
      this.changingMic = false;
    }
  }

  private async turnCamera(room: MediaRoom, on: boolean) {
    this.changingCamera = true;
    try {
      await room.setCamera(on);
      this.published.camera = on;
    } catch (caught) {
      this.wanted.camera = false;
      this.emit({ kind: "device_error", device: "camera", denied: errorName(caught) === "NotAllowedError" });
    } finally {
      this.changingCamera = false;
    }
  }

  async setKeys(keys: CallKeys): Promise<void> {
    const room = this.room;
    if (!room) return;
    if (this.epoch !== null && keys.epoch < this.epoch) return;
    const own = keys.keys.find((entry) => entry.identity === this.identity) ?? null;
    if (this.epoch === keys.epoch && this.ownKeyText === (own?.key ?? null)) return;
    this.epoch = keys.epoch;
    this.ownKeyText = own?.key ?? null;

    for (const entry of keys.keys) {
      if (entry.identity === this.identity) continue;
      await room.setKey(entry.identity, decodeKey(entry.key), keys.key_index, false);
    }
    if (!own) return;
    const key = decodeKey(own.key);
    const index = keys.key_index;
    if (this.switchTimer !== null) clearTimeout(this.switchTimer);
    this.switchTimer = null;
    if (this.ownIndex === null) {
      this.ownIndex = index;
      await room.setKey(this.identity, key, index, true);
      this.ownKeyCurrent = true;
      await this.publishWanted(room);
      return;
    }
    // The others need a moment to install our new key before we send under it.
    this.ownIndex = index;
    await room.setKey(this.identity, key, index, false);
    this.switchTimer = setTimeout(() => {
      this.switchTimer = null;
      if (this.room !== room) return;
      void room.setKey(this.identity, key, index, true).catch(() => undefined);
    }, ownKeySwitchMs);
  }

  async setMic(on: boolean): Promise<void> {
    this.wanted.mic = on;
    const room = this.room;
    if (!room || !this.ownKeyCurrent || !this.connected) return;
    await this.turnMic(room, on);
  }

  async setCamera(on: boolean): Promise<void> {
    this.wanted.camera = on;
    const room = this.room;
    if (!room || !this.ownKeyCurrent || !this.connected) return;
    await this.turnCamera(room, on);
  }

  canShareScreen(): boolean {
    return typeof navigator !== "undefined" && typeof navigator.mediaDevices?.getDisplayMedia === "function";
  }

  async setScreen(on: boolean): Promise<void> {
    const room = this.room;
    if (!room) return;
    if (!on) {
      this.stoppingScreen = true;
      try {
        await room.stopScreen();
      } finally {
        this.stoppingScreen = false;
      }
      return;
    }
    if (this.remoteShare) throw new EngineError("call.someone_sharing");
    if (!this.ownKeyCurrent) throw new EngineError("call.share_failed");
    const started = this.now();
    try {
      await room.startScreen();
    } catch (caught) {
      const name = errorName(caught);
      const late = this.now() - started >= sharePickerMs;
      if ((name === "NotAllowedError" || name === "AbortError") && late) throw new EngineError("call.share_cancelled");
      if (
        [
          "NotAllowedError",
          "AbortError",
          "NotReadableError",
          "NotFoundError",
          "InvalidStateError",
          "SecurityError",
        ].includes(name)
      ) {
        throw new EngineError("call.share_denied");
      }
      throw new EngineError("call.share_failed");
    }
  }

  async devices(): Promise<Record<DeviceKind, MediaDeviceItem[]>> {
    const room = this.room;
    const list = async (kind: DeviceKind) => (room ? await room.listDevices(kind).catch(() => []) : []);
    return {
      audioinput: await list("audioinput"),
      videoinput: await list("videoinput"),
      audiooutput: await list("audiooutput"),
    };
  }

  activeDevices(): Record<DeviceKind, string> {
    return {
      audioinput: this.room?.activeDevice("audioinput") ?? "",
      videoinput: this.camera || (this.room?.activeDevice("videoinput") ?? ""),
      audiooutput: this.speaker,
    };
  }

  canPickSpeaker(): boolean {
    return canChooseSpeaker();
  }

  async useDevice(kind: DeviceKind, id: string): Promise<void> {
    const room = this.room;
    const chosen = id === "default" ? "" : id;
    if (kind === "audiooutput") {
      this.speaker = chosen;
      const choice = { ...this.deps.devices(), audiooutput: chosen };
      for (const element of this.audioElements.values()) this.audio.route(element, choice);
      return;
    }
    if (!room) return;
    if (kind === "videoinput" && room.cameraPublished()) {
      await room.restartCamera(chosen === "" ? null : chosen);
      this.camera = chosen;
      return;
    }
    await room.switchActiveDevice(kind, id);
  }

  async disconnect(): Promise<void> {
    const room = this.room;
    if (!room) return;
    this.leaving = true;
    this.forget(room);
    await room.disconnect().catch(() => undefined);
  }

  // Every disconnect forgets the room, its keys and the others' audio.
  private forget(room: MediaRoom) {
    if (this.room !== room) return;
    this.unlistenRoom?.();
    this.reset();
  }

  private reset() {
    this.unlistenRoom = null;
    this.room = null;
    this.connected = false;
    if (this.switchTimer !== null) clearTimeout(this.switchTimer);
    this.switchTimer = null;
    this.ownIndex = null;
    this.ownKeyCurrent = false;
    this.epoch = null;
    this.ownKeyText = null;
    this.lastKeyAsk = -Infinity;
    this.published = { mic: false, camera: false };
    for (const element of this.audioElements.values()) {
      element.pause?.();
      element.srcObject = null;
      element.remove?.();
    }
    this.audioElements.clear();
    this.peers.clear();
    this.remoteShare = null;
  }

  private peerOf(identity: string): PeerTile {
    let peer = this.peers.get(identity);
    if (!peer) {
      peer = { identity, video: null, screen: null, micMuted: false };
      this.peers.set(identity, peer);
    }
    return peer;
  }

  private updatePeer(identity: string, change: Partial<PeerTile>) {
    this.peers.set(identity, { ...this.peerOf(identity), ...change });
    this.reportPeers();
  }

  private reportPeers() {
    if (!this.group || !this.room) return;
    const order = this.room.remoteIdentities();
    const peers = order.map((identity) => this.peerOf(identity));
    this.emit({ kind: "peers", peers });
  }

  private onRoom(room: MediaRoom, event: RoomEvent) {
    if (this.room !== room) return;
    switch (event.kind) {
      case "participant_connected":
        this.peerOf(event.identity);
        this.emit({ kind: "peer_joined" });
        this.reportPeers();
        return;
      case "participant_disconnected":
        this.peers.delete(event.identity);
        this.dropAudio(event.identity);
        if (this.remoteShare?.identity === event.identity) this.setRemoteShare(null);
        this.emit({ kind: "peer_left" });
        this.reportPeers();
        return;
      case "active_speakers":
        if (this.group) this.emit({ kind: "speakers", identities: event.identities });
        return;
      case "track_subscribed":
        this.onSubscribed(room, event.identity, event.source, event.track);
        return;
      case "track_unsubscribed":
        this.onUnsubscribed(event.identity, event.source);
        return;
      case "track_muted":
      case "track_unmuted":
        this.onMute(event.identity, event.source, event.kind === "track_muted");
        return;
      case "local_published":
        if (event.source === "camera") this.emit({ kind: "local_video", track: event.track });
        if (event.source === "screen") this.emit({ kind: "local_screen", on: true });
        return;
      case "local_unpublished":
        if (event.source === "camera") this.emit({ kind: "local_video", track: null });
        if (event.source === "screen") {
          this.emit(
            this.stoppingScreen
              ? { kind: "local_screen", on: false }
              : { kind: "local_screen", on: false, stopped: true },
          );
        }
        return;
      case "reconnecting":
      case "reconnected":
        this.emit({ kind: event.kind });
        return;
      case "decrypt_error": {
        const now = this.now();
        if (now - this.lastKeyAsk < keyAskGapMs) return;
        this.lastKeyAsk = now;
        this.emit({ kind: "need_keys" });
        return;
      }
      case "disconnected": {
        // A room that closes before it is connected fails its connect, which reports it.
        const asked = this.leaving || !this.connected;
        this.forget(room);
        if (!asked) this.emit(event.reason ? { kind: "lost", reason: event.reason } : { kind: "lost" });
        return;
      }
    }
  }

  private onSubscribed(room: MediaRoom, identity: string, source: TrackSource, track: MediaStreamTrack) {
    if (source === "mic") {
      this.dropAudio(identity);
      const element = this.audio.attach(track, { ...this.deps.devices(), audiooutput: this.speaker });
      if (element) this.audioElements.set(identity, element);
      return;
    }
    if (source === "screen") {
      room.setQuality(identity, "screen", "high");
      this.setRemoteShare({ identity, track });
      if (this.group) this.updatePeer(identity, { screen: track });
      return;
    }
    if (this.group) {
      room.setQuality(identity, "camera", room.remoteIdentities().length > 4 ? "low" : "medium");
      this.updatePeer(identity, { video: track });
    } else {
      this.peerOf(identity).video = track;
      this.emit({ kind: "remote_video", track });
    }
  }

  private onUnsubscribed(identity: string, source: TrackSource) {
    if (source === "mic") {
      this.dropAudio(identity);
      return;
    }
    if (source === "screen") {
      if (this.remoteShare?.identity === identity) this.setRemoteShare(null);
      if (this.group) this.updatePeer(identity, { screen: null });
      return;
    }
    if (this.group) this.updatePeer(identity, { video: null });
    else {
      this.peerOf(identity).video = null;
      this.emit({ kind: "remote_video", track: null });
    }
  }

  private onMute(identity: string | null, source: TrackSource, muted: boolean) {
    if (identity === null) {
      if (source === "screen" && muted) {
        // The system stopped our capture (the person ended it from the system's own control).
        void this.room?.stopScreen().catch(() => undefined);
        return;
      }
      const own = source === "mic" ? this.changingMic : this.changingCamera;
      if (muted && !own && this.group && (source === "mic" || source === "camera")) {
        if (source === "mic") this.wanted.mic = false;
        else this.wanted.camera = false;
        this.emit({ kind: "local_muted", source });
      }
      return;
    }
    if (source === "mic") {
      if (this.group) this.updatePeer(identity, { micMuted: muted });
      else this.emit({ kind: "peer_muted", muted });
      return;
    }
    if (source === "camera") {
      const peer = this.peerOf(identity);
      if (this.group) this.reportPeers();
      else this.emit({ kind: "remote_video", track: muted ? null : peer.video });
    }
  }

  private setRemoteShare(share: { identity: string; track: MediaStreamTrack } | null) {
    this.remoteShare = share;
    this.emit({ kind: "remote_screen", share });
  }

  private dropAudio(identity: string) {
    const element = this.audioElements.get(identity);
    if (!element) return;
    element.pause?.();
    element.srcObject = null;
    element.remove?.();
    this.audioElements.delete(identity);
  }
}

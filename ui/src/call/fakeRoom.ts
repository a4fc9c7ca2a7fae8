// A media room for the tests: it records what the engine asked of it and lets a test play the
// room's events. Every call is recorded as a line ("key bob:1 #3 current", "mic on").

import type {
  DeviceKind,
  MediaDeviceItem,
  MediaRoom,
  Quality,
  RoomEvent,
  RoomSettings,
  TrackSource,
} from "./mediaRoom";

export class FakeRoom implements MediaRoom {
  readonly log: string[] = [];
  private listeners = new Set<(event: RoomEvent) => void>();
  remotes: string[] = [];
  camera = false;
  failConnect: Error | null = null;
  closeOnConnect = false;
  failScreen: Error | null = null;
  failMic: Error | null = null;
  // Resolves a screen picker later, as the person would.
  screenPicker: Promise<void> | null = null;
  active: Partial<Record<DeviceKind, string>> = {};

  constructor(readonly settings: RoomSettings) {}

  async setKey(identity: string, key: Uint8Array, index: number, current: boolean) {
    this.log.push(`key ${identity} ${Array.from(key).join(",")} #${index}${current ? " current" : ""}`);
  }
  async enableEncryption() {
    this.log.push("encrypt");
  }
  async connect(url: string, token: string) {
    this.log.push(`connect ${url} ${token}`);
    // The media client reports the room closed before its connect gives up.
    if (this.closeOnConnect) this.fire({ kind: "disconnected", reason: null });
    if (this.failConnect) throw this.failConnect;
  }
  remoteIdentities() {
    return [...this.remotes];
  }
  async setMic(on: boolean) {
    this.log.push(`mic ${on ? "on" : "off"}`);
    if (this.failMic) throw this.failMic;
  }
  async setCamera(on: boolean) {
    this.log.push(`camera ${on ? "on" : "off"}`);
    this.camera = on;
  }
  async restartCamera(deviceId: string | null) {
    this.log.push(`restart camera ${deviceId ?? "any"}`);
  }
  cameraPublished() {
    return this.camera;
  }
  async switchActiveDevice(kind: DeviceKind, deviceId: string) {
    this.log.push(`switch ${kind} ${deviceId}`);
    this.active[kind] = deviceId;
  }
  activeDevice(kind: DeviceKind) {
    return this.active[kind] ?? null;
  }
  async listDevices(): Promise<MediaDeviceItem[]> {
    return [];
  }
  async startScreen() {
    this.log.push("screen on");
    if (this.screenPicker) await this.screenPicker;
    if (this.failScreen) throw this.failScreen;
  }
  async stopScreen() {
    this.log.push("screen off");
  }
  setQuality(identity: string, source: TrackSource, quality: Quality) {
    this.log.push(`quality ${identity} ${source} ${quality}`);
  }
  async disconnect() {
    this.log.push("disconnect");
    this.fire({ kind: "disconnected", reason: null });
  }
  on(listener: (event: RoomEvent) => void) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
  fire(event: RoomEvent) {
    for (const listener of [...this.listeners]) listener(event);
  }
  // The key lines alone, for the key tables.
  keys() {
    return this.log.filter((line) => line.startsWith("key "));
  }
}

export function namedError(name: string): Error {
  const error = new Error(name);
  error.name = name;
  return error;
}

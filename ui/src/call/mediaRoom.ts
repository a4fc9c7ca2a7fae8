// The little the call engine needs of a media room: connect with an address and a token, frame
// keys per participant identity by index, our own tracks on and off, device switches, the
// screen, and what happens in the room as plain events. The production room is the media
// client's (livekitRoom.ts, loaded when the first call needs it); the tests bring their own.

export type TrackSource = "mic" | "camera" | "screen";
export type DeviceKind = "audioinput" | "audiooutput" | "videoinput";
export type Quality = "low" | "medium" | "high";

export interface RoomSettings {
  group: boolean;
  audio: MediaTrackConstraints;
  // The camera's capture constraints, with the device as `DeviceChoice` says.
  camera: MediaTrackConstraints;
}

export type RoomEvent =
  | { kind: "participant_connected"; identity: string }
  | { kind: "participant_disconnected"; identity: string }
  | { kind: "active_speakers"; identities: string[] }
  | { kind: "track_subscribed"; identity: string; source: TrackSource; track: MediaStreamTrack }
  | { kind: "track_unsubscribed"; identity: string; source: TrackSource }
  // `identity` null: one of our own tracks.
  | { kind: "track_muted"; identity: string | null; source: TrackSource }
  | { kind: "track_unmuted"; identity: string | null; source: TrackSource }
  | { kind: "local_published"; source: TrackSource; track: MediaStreamTrack }
  | { kind: "local_unpublished"; source: TrackSource }
  | { kind: "reconnecting" }
  | { kind: "reconnected" }
  | { kind: "disconnected"; reason: "removed" | "ended" | null }
  | { kind: "decrypt_error" };

export interface MediaDeviceItem {
  deviceId: string;
  label: string;
}

export interface MediaRoom {
  // Installs a participant's frame key at `index`; `current` makes it our sending key.
  setKey(identity: string, key: Uint8Array, index: number, current: boolean): Promise<void>;
  enableEncryption(): Promise<void>;
  connect(url: string, token: string): Promise<void>;
  // The remote participants' identities in the room's order.
  remoteIdentities(): string[];
  setMic(on: boolean): Promise<void>;
  setCamera(on: boolean): Promise<void>;
  // Restarts the published camera on a device; null asks for no device in particular.
  restartCamera(deviceId: string | null): Promise<void>;
  cameraPublished(): boolean;
  switchActiveDevice(kind: DeviceKind, deviceId: string): Promise<void>;
  activeDevice(kind: DeviceKind): string | null;
  listDevices(kind: DeviceKind): Promise<MediaDeviceItem[]>;
  startScreen(): Promise<void>;
  stopScreen(): Promise<void>;
  setQuality(identity: string, source: TrackSource, quality: Quality): void;
  disconnect(): Promise<void>;
  on(listener: (event: RoomEvent) => void): () => void;
}

// Makes the room for one call; loading the media client may fail, which fails the connect.
export type MediaRoomFactory = (settings: RoomSettings) => Promise<MediaRoom>;

// The production media room: the media service's published client, with its frame encryption
// in a worker of the page's own bundle. Loaded only when the first call needs it.

import {
  BaseKeyProvider,
  DisconnectReason,
  KeyProviderEvent,
  Room,
  RoomEvent as LkEvent,
  ScreenSharePresets,
  Track,
  VideoPresets,
  VideoQuality,
  type AudioCaptureOptions,
  type LocalTrackPublication,
  type VideoCaptureOptions,
  type Participant,
  type RemoteParticipant,
  type RemoteTrack,
  type RemoteTrackPublication,
  type TrackPublication,
} from "livekit-client";
import E2eeWorker from "livekit-client/e2ee-worker?worker";
import type { DeviceKind, MediaRoom, Quality, RoomEvent, RoomSettings, TrackSource } from "./mediaRoom";

// Keys per participant identity, set by index with or without making them the sending key.
class ParticipantKeys extends BaseKeyProvider {
  constructor() {
    // No shared key, no ratchet, and no decryption failure ever turns a participant off.
    super({ sharedKey: false, ratchetWindowSize: 0, failureTolerance: -1 });
  }

  async install(identity: string, raw: Uint8Array, index: number, current: boolean) {
    const key = await crypto.subtle.importKey("raw", raw as BufferSource, "HKDF", false, ["deriveBits", "deriveKey"]);
    this.emit(KeyProviderEvent.SetKey, { key, participantIdentity: identity, keyIndex: index }, current);
  }
}

const sourceOf = (source: Track.Source): TrackSource | null => {
  switch (source) {
    case Track.Source.Microphone:
      return "mic";
    case Track.Source.Camera:
      return "camera";
    case Track.Source.ScreenShare:
      return "screen";
    default:
      return null;
  }
};

const qualities: Record<Quality, VideoQuality> = {
  low: VideoQuality.LOW,
  medium: VideoQuality.MEDIUM,
  high: VideoQuality.HIGH,
};

export async function createLivekitRoom(settings: RoomSettings): Promise<MediaRoom> {
  const keys = new ParticipantKeys();
  const worker = new E2eeWorker();
  const preset = settings.group ? VideoPresets.h720 : VideoPresets.h1080;
  const layers = settings.group ? [VideoPresets.h180, VideoPresets.h360] : [VideoPresets.h180, VideoPresets.h540];
  const cameraCapture: VideoCaptureOptions = { deviceId: settings.camera.deviceId, resolution: preset.resolution };
  const room = new Room({
    adaptiveStream: false,
    dynacast: true,
    encryption: { keyProvider: keys, worker },
    // Our audio constraints hold booleans and an ideal device only.
    audioCaptureDefaults: settings.audio as AudioCaptureOptions,
    videoCaptureDefaults: cameraCapture,
    publishDefaults: { videoCodec: "h264", videoEncoding: preset.encoding, videoSimulcastLayers: layers },
  });
  const listeners = new Set<(event: RoomEvent) => void>();
  const fire = (event: RoomEvent) => {
    for (const listener of [...listeners]) listener(event);
  };
  const identityOf = (participant: Participant) => participant.identity;

  room
    .on(LkEvent.ParticipantConnected, (p: RemoteParticipant) =>
      fire({ kind: "participant_connected", identity: identityOf(p) }),
    )
    .on(LkEvent.ParticipantDisconnected, (p: RemoteParticipant) =>
      fire({ kind: "participant_disconnected", identity: identityOf(p) }),
    )
    .on(LkEvent.ActiveSpeakersChanged, (speakers: Participant[]) =>
      fire({ kind: "active_speakers", identities: speakers.map(identityOf) }),
    )
    .on(LkEvent.TrackSubscribed, (track: RemoteTrack, _pub: RemoteTrackPublication, p: RemoteParticipant) => {
      const source = sourceOf(track.source);
      if (source) fire({ kind: "track_subscribed", identity: identityOf(p), source, track: track.mediaStreamTrack });
    })
    .on(LkEvent.TrackUnsubscribed, (track: RemoteTrack, _pub: RemoteTrackPublication, p: RemoteParticipant) => {
      const source = sourceOf(track.source);
      if (source) fire({ kind: "track_unsubscribed", identity: identityOf(p), source });
    })
    .on(LkEvent.TrackMuted, (pub: TrackPublication, p: Participant) => {
      const source = sourceOf(pub.source);
      if (source) fire({ kind: "track_muted", identity: p.isLocal ? null : identityOf(p), source });
    })
    .on(LkEvent.TrackUnmuted, (pub: TrackPublication, p: Participant) => {
      const source = sourceOf(pub.source);
      if (source) fire({ kind: "track_unmuted", identity: p.isLocal ? null : identityOf(p), source });
    })
    .on(LkEvent.LocalTrackPublished, (pub: LocalTrackPublication) => {
      const source = sourceOf(pub.source);
      const track = pub.track?.mediaStreamTrack;
      if (source && track) fire({ kind: "local_published", source, track });
    })
    .on(LkEvent.LocalTrackUnpublished, (pub: LocalTrackPublication) => {
      const source = sourceOf(pub.source);
      if (source) fire({ kind: "local_unpublished", source });
    })
    .on(LkEvent.Reconnecting, () => fire({ kind: "reconnecting" }))
    .on(LkEvent.Reconnected, () => fire({ kind: "reconnected" }))
    .on(LkEvent.EncryptionError, () => fire({ kind: "decrypt_error" }))
    .on(LkEvent.Disconnected, (reason?: DisconnectReason) =>
      fire({
        kind: "disconnected",
        reason:
          reason === DisconnectReason.PARTICIPANT_REMOVED
            ? "removed"
            : reason === DisconnectReason.ROOM_DELETED
              ? "ended"
              : null,
      }),
    );

  const local = () => room.localParticipant;
  const cameraTrack = () => local().getTrackPublication(Track.Source.Camera)?.track;

  return {
    setKey: (identity, key, index, current) => keys.install(identity, key, index, current),
    enableEncryption: () => room.setE2EEEnabled(true),
    connect: async (url, token) => {
      await room.connect(url, token);
    },
    remoteIdentities: () => [...room.remoteParticipants.values()].map(identityOf),
    setMic: async (on) => {
      await local().setMicrophoneEnabled(on);
    },
    setCamera: async (on) => {
      await local().setCameraEnabled(on, cameraCapture);
    },
    restartCamera: async (deviceId) => {
      const track = cameraTrack();
      const capture = { resolution: preset.resolution, ...(deviceId ? { deviceId: { exact: deviceId } } : {}) };
      if (track && "restartTrack" in track)
        await (track as { restartTrack(o: object): Promise<void> }).restartTrack(capture);
    },
    cameraPublished: () => cameraTrack() !== undefined,
    switchActiveDevice: async (kind: DeviceKind, deviceId) => {
      await room.switchActiveDevice(kind, deviceId);
    },
    activeDevice: (kind) => room.getActiveDevice(kind) ?? null,
    listDevices: async (kind) =>
      (await Room.getLocalDevices(kind, false)).map((d) => ({ deviceId: d.deviceId, label: d.label })),
    startScreen: async () => {
      await local().setScreenShareEnabled(
        true,
        {
          audio: false,
          contentHint: "detail",
          selfBrowserSurface: "exclude",
          resolution: ScreenSharePresets.h1080fps15.resolution,
        },
        { videoCodec: "h264", screenShareEncoding: ScreenSharePresets.h1080fps15.encoding, simulcast: false },
      );
    },
    stopScreen: async () => {
      await local().setScreenShareEnabled(false);
    },
    setQuality: (identity, source, quality) => {
      const participant = room.remoteParticipants.get(identity);
      const lkSource = source === "screen" ? Track.Source.ScreenShare : Track.Source.Camera;
      participant?.getTrackPublication(lkSource)?.setVideoQuality(qualities[quality]);
    },
    disconnect: async () => {
      await room.disconnect();
      worker.terminate();
    },
    on: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

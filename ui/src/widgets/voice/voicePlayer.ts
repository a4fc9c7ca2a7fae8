// The page's one voice player: one audio element, the track it holds, and the remembered
// position of every other track.

import { localFileUrl } from "../../commands/localFile";
import { deviceChoice, routeToSpeaker } from "../../lib/deviceChoice";
import { readRangedBlob } from "../../lib/rangedBlob";
import { createStore } from "../../lib/store";
import { readText, writeText } from "../../lib/pageStorage";
import { chatStore } from "../../stores/chatStore";
import type { Message } from "../../stores/chatRecords";
import { attachmentsOf } from "../../lib/media.rules";
import { nextRate, nextVoiceMessage, readRate, stalledAtEnd, type Rate } from "./voice.rules";

export interface VoiceTrack {
  messageId: string;
  chatId: string;
  seq: number;
  attachmentId: string;
  senderId: string;
  lengthMs: number;
}

export interface VoicePlayerState {
  track: VoiceTrack | null;
  playing: boolean;
  at: number;
  rate: Rate;
  failed: string | null;
}

const speedKey = "qz.voiceSpeed";
const tickMs = 250;
export const voicePlayer = createStore<VoicePlayerState>({
  track: null,
  playing: false,
  at: 0,
  rate: readRate(readText(speedKey)),
  failed: null,
});
const positions = new Map<string, number>();
let audio: HTMLAudioElement | null = null;
let ticker: ReturnType<typeof setInterval> | null = null;
let stall = { at: -1, since: 0 };
// The current track's bytes: the web view's media player cannot load the local-file scheme, so
// the page reads the file into a blob, kept while the track is the current one.
let loading: AbortController | null = null;
let trackUrl: string | null = null;

function dropTrackBytes(): void {
  loading?.abort();
  loading = null;
  if (trackUrl) URL.revokeObjectURL(trackUrl);
  trackUrl = null;
}

export function trackOf(message: Message): VoiceTrack | null {
  const item = attachmentsOf(message)[0];
  if (!item) return null;
  return {
    messageId: message.id,
    chatId: message.conversation_id,
    seq: message.seq,
    attachmentId: item.id,
    senderId: message.sender_id,
    lengthMs: item.duration_ms ?? 0,
  };
}

export function positionOf(attachmentId: string): number {
  const state = voicePlayer.get();
  return state.track?.attachmentId === attachmentId ? state.at : (positions.get(attachmentId) ?? 0);
}

function element(): HTMLAudioElement {
  if (audio) return audio;
  audio = new Audio();
  audio.preload = "auto";
  const player = audio;
  void routeToSpeaker(player, deviceChoice.get());
  deviceChoice.subscribe(() => void routeToSpeaker(player, deviceChoice.get()));
  audio.addEventListener("timeupdate", () => voicePlayer.set({ at: Math.round((audio?.currentTime ?? 0) * 1000) }));
  audio.addEventListener("play", () => voicePlayer.set({ playing: true }));
  audio.addEventListener("pause", () => voicePlayer.set({ playing: false }));
  audio.addEventListener("ended", playNext);
  audio.addEventListener("error", () => {
    const track = voicePlayer.get().track;
    if (track) voicePlayer.set({ failed: track.attachmentId, playing: false });
  });
  return audio;
}

function watchForStall(): void {
  if (ticker) return;
  ticker = setInterval(() => {
    const { track, playing, at } = voicePlayer.get();
    if (!track || !playing) return;
    const now = Date.now();
    if (at !== stall.at) stall = { at, since: now };
    else if (stalledAtEnd(at, track.lengthMs, now - stall.since)) playNext();
  }, tickMs);
}

function start(track: VoiceTrack, fromMs: number): void {
  const player = element();
  player.pause();
  dropTrackBytes();
  voicePlayer.set({ track, at: fromMs, failed: null });
  const load = new AbortController();
  loading = load;
  readRangedBlob(localFileUrl("a", track.attachmentId), load.signal).then(
    (blob) => {
      if (load.signal.aborted) return;
      loading = null;
      trackUrl = URL.createObjectURL(blob);
      player.src = trackUrl;
      player.playbackRate = voicePlayer.get().rate;
      player.currentTime = voicePlayer.get().at / 1000;
      stall = { at: -1, since: Date.now() };
      watchForStall();
      void player.play().catch(() => undefined);
    },
    () => {
      if (load.signal.aborted) return;
      loading = null;
      voicePlayer.set({ failed: track.attachmentId, playing: false });
    },
  );
}

export function toggleTrack(track: VoiceTrack): void {
  const current = voicePlayer.get().track;
  if (current?.attachmentId === track.attachmentId) {
    // Still reading its bytes: it plays once they are in.
    if (loading) return;
    const player = element();
    if (player.paused) void player.play().catch(() => undefined);
    else player.pause();
    return;
  }
  if (current) positions.set(current.attachmentId, voicePlayer.get().at);
  start(track, positions.get(track.attachmentId) ?? 0);
}

export function seekTrack(track: VoiceTrack, atMs: number): void {
  if (voicePlayer.get().track?.attachmentId !== track.attachmentId) {
    positions.set(track.attachmentId, atMs);
    voicePlayer.set({});
    return;
  }
  element().currentTime = atMs / 1000;
  voicePlayer.set({ at: atMs });
}

export function cycleRate(): void {
  const rate = nextRate(voicePlayer.get().rate);
  writeText(speedKey, String(rate));
  if (audio) audio.playbackRate = rate;
  voicePlayer.set({ rate });
}

export function pauseVoice(): void {
  audio?.pause();
}

export function stopVoice(): void {
  const track = voicePlayer.get().track;
  if (track) positions.delete(track.attachmentId);
  audio?.pause();
  audio?.removeAttribute("src");
  dropTrackBytes();
  voicePlayer.set({ track: null, playing: false, at: 0 });
}

function playNext(): void {
  const track = voicePlayer.get().track;
  if (!track) return;
  positions.delete(track.attachmentId);
  const loaded = chatStore.get().timelines.get(track.chatId)?.messages ?? [];
  const next = nextVoiceMessage(loaded, track.seq);
  const nextTrack = next ? trackOf(next) : null;
  if (nextTrack) start(nextTrack, 0);
  else stopVoice();
}

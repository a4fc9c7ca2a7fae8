// The five call sounds: fetched and decoded once into one audio context (a failed load is
// forgotten, so the next use tries again), one playing at a time, on the chosen speaker through
// a media element when one is chosen and can be set, else on the context's own output.

import ringUrl from "./sounds/call-ring.mp3";
import ringbackUrl from "./sounds/call-ringback.mp3";
import connectedUrl from "./sounds/call-connected.mp3";
import endedUrl from "./sounds/call-ended.mp3";
import busyUrl from "./sounds/call-busy.mp3";
import { canChooseSpeaker, routeToSpeaker, type DeviceChoice } from "./deviceChoice";

export type Tone = "ring" | "ringback" | "connected" | "ended" | "busy";

const urls: Record<Tone, string> = {
  ring: ringUrl,
  ringback: ringbackUrl,
  connected: connectedUrl,
  ended: endedUrl,
  busy: busyUrl,
};

export const tones: readonly Tone[] = ["ring", "ringback", "connected", "ended", "busy"];

// What the store asks of the sounds; the tests keep a list of it.
export interface TonePlayer {
  play(tone: Tone, loop: boolean): void;
  stop(): void;
}

type Routable = HTMLMediaElement & { setSinkId?: (id: string) => Promise<void> };

export class CallTones implements TonePlayer {
  private context: AudioContext | null = null;
  private buffers = new Map<Tone, Promise<AudioBuffer>>();
  private playing: { source: AudioBufferSourceNode; element: HTMLAudioElement | null } | null = null;
  // Bumped by every play and stop, so a sound still loading when another is asked for stays quiet.
  private turn = 0;

  // `restWhenDone` suspends the output once a sound has played to its end, for a player used
  // now and then (the speaker test), so that no running output is held between its sounds.
  constructor(
    private readonly devices: () => DeviceChoice,
    private readonly restWhenDone = false,
  ) {}

  private audio(): AudioContext {
    this.context ??= new AudioContext();
    return this.context;
  }

  private load(tone: Tone): Promise<AudioBuffer> {
    let loading = this.buffers.get(tone);
    if (!loading) {
      loading = fetch(urls[tone])
        .then((response) => {
          if (!response.ok) throw new Error(`sound ${tone}: ${response.status}`);
          return response.arrayBuffer();
        })
        .then((bytes) => this.audio().decodeAudioData(bytes));
      loading.catch(() => this.buffers.delete(tone));
      this.buffers.set(tone, loading);
    }
    return loading;
  }

  preload(): void {
    for (const tone of tones) void this.load(tone).catch(() => undefined);
  }

  // Browsers start an audio context suspended until the person has done something in the page.
  resumeOnFirstInput(target: Window = window): () => void {
    const resume = () => {
      void this.audio()
        .resume()
        .catch(() => undefined);
      stop();
    };
    const stop = () => {
      target.removeEventListener("pointerdown", resume, true);
      target.removeEventListener("keydown", resume, true);
    };
    target.addEventListener("pointerdown", resume, true);
    target.addEventListener("keydown", resume, true);
    return stop;
  }

  play(tone: Tone, loop: boolean): void {
    this.stop();
    const turn = this.turn;
    void this.load(tone)
      .then(async (buffer) => {
        if (turn !== this.turn) return;
        const audio = this.audio();
        const source = audio.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        const choice = this.devices();
        const routable = choice.audiooutput !== "" && canChooseSpeaker();
        let element: HTMLAudioElement | null = null;
        if (routable) {
          const stream = audio.createMediaStreamDestination();
          source.connect(stream);
          element = new Audio() as HTMLAudioElement & Routable;
          element.srcObject = stream.stream;
          await routeToSpeaker(element, choice);
          void element.play().catch(() => undefined);
        } else {
          source.connect(audio.destination);
        }
        if (turn !== this.turn) {
          element?.pause();
          return;
        }
        this.playing = { source, element };
        source.onended = () => {
          if (this.playing?.source !== source) return;
          this.release();
          if (this.restWhenDone) void audio.suspend().catch(() => undefined);
        };
        source.start();
        void audio.resume().catch(() => undefined);
      })
      .catch(() => undefined);
  }

  stop(): void {
    this.turn++;
    this.release();
  }

  private release() {
    const playing = this.playing;
    this.playing = null;
    if (!playing) return;
    try {
      playing.source.stop();
    } catch {
      // Already stopped.
    }
    playing.source.disconnect();
    if (playing.element) {
      playing.element.pause();
      playing.element.srcObject = null;
    }
  }
}

// The microphone test: the chosen microphone opened as a call opens it, its level read on every
// animation frame.

import { meterLevel } from "../composer/voiceFormat.rules";
import { audioCapture, type DeviceChoice } from "../lib/deviceChoice";

export interface MicLevelTest {
  // Lets the microphone and the audio graph go.
  stop(): void;
}

// Rejects when the microphone cannot be opened, and then leaves nothing open.
export async function startMicLevelTest(choice: DeviceChoice, onLevel: (level: number) => void): Promise<MicLevelTest> {
  const stream = await navigator.mediaDevices.getUserMedia({ audio: audioCapture(choice) });
  let audio: AudioContext | null = null;
  let frame = 0;
  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    cancelAnimationFrame(frame);
    stream.getTracks().forEach((track) => track.stop());
    void audio?.close().catch(() => undefined);
  };
  try {
    audio = new AudioContext();
    const analyser = audio.createAnalyser();
    analyser.fftSize = 512;
    audio.createMediaStreamSource(stream).connect(analyser);
    const samples = new Uint8Array(analyser.fftSize);
    const read = () => {
      analyser.getByteTimeDomainData(samples);
      onLevel(meterLevel(samples));
      frame = requestAnimationFrame(read);
    };
    frame = requestAnimationFrame(read);
  } catch (caught) {
    stop();
    throw caught;
  }
  return { stop };
}

// The microphone test: the chosen microphone opened as a call opens it, its level read on every
// animation frame.

import { readMicLevel } from "../lib/micLevel";
import { audioCapture, type DeviceChoice } from "../lib/deviceChoice";

export interface MicLevelTest {
  // Lets the microphone and the audio graph go.
  stop(): void;
}

// Rejects when the microphone cannot be opened, and then leaves nothing open.
export async function startMicLevelTest(choice: DeviceChoice, onLevel: (level: number) => void): Promise<MicLevelTest> {
  const stream = await navigator.mediaDevices.getUserMedia({ audio: audioCapture(choice) });
  let stopMeter: (() => void) | null = null;
  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    stopMeter?.();
    stream.getTracks().forEach((track) => track.stop());
  };
  try {
    stopMeter = readMicLevel(stream, onLevel);
  } catch (caught) {
    stop();
    throw caught;
  }
  return { stop };
}

// The sound of a call that has connected, for the speaker test: two short rising tones made in
// an audio graph, so it needs no file. It plays on the chosen speaker through a media element
// where the output can be chosen, else on the default output.

import { routeToSpeaker, type DeviceChoice } from "../lib/deviceChoice";
import { canChooseSpeaker } from "./devices.rules";

const notes = [
  { hertz: 660, at: 0, length: 0.14 },
  { hertz: 880, at: 0.14, length: 0.26 },
];
const peak = 0.25;

let playing: (() => void) | null = null;

export async function playConnectedSound(choice: DeviceChoice): Promise<void> {
  // A second press starts it over rather than playing two at once.
  playing?.();
  const audio = new AudioContext();
  const onChosenSpeaker = choice.audiooutput !== "" && canChooseSpeaker(HTMLMediaElement.prototype);
  const stream = onChosenSpeaker ? audio.createMediaStreamDestination() : null;
  const element = stream ? new Audio() : null;
  const release = () => {
    if (playing === release) playing = null;
    element?.pause();
    if (element) element.srcObject = null;
    void audio.close().catch(() => undefined);
  };
  playing = release;

  const start = audio.currentTime + 0.02;
  notes.forEach(({ hertz, at, length }, index) => {
    const tone = audio.createOscillator();
    const level = audio.createGain();
    tone.frequency.value = hertz;
    level.gain.setValueAtTime(0, start + at);
    level.gain.linearRampToValueAtTime(peak, start + at + 0.01);
    level.gain.exponentialRampToValueAtTime(0.001, start + at + length);
    tone.connect(level).connect(stream ?? audio.destination);
    tone.start(start + at);
    tone.stop(start + at + length);
    if (index === notes.length - 1) tone.onended = release;
  });

  if (element && stream) {
    element.srcObject = stream.stream;
    await routeToSpeaker(element, choice);
    await element.play().catch(() => undefined);
  }
  await audio.resume().catch(() => undefined);
}

// The voice notes' pure rules: the waveform's bars, the speeds, what plays next and when a
// stalled track counts as ended.

import type { Message } from "../../stores/chatRecords";
import { attachmentsOf } from "../../lib/media.rules";

export const barCount = 40;
export const rates = [1, 1.5, 2] as const;
export type Rate = (typeof rates)[number];

// Root mean square of each of 40 equal buckets, scaled so the loudest bar is 1.
export function waveformBars(samples: ArrayLike<number>, count = barCount): number[] {
  const bars: number[] = [];
  const size = samples.length / count;
  for (let bar = 0; bar < count; bar += 1) {
    const from = Math.floor(bar * size);
    const to = Math.max(from + 1, Math.floor((bar + 1) * size));
    let sum = 0;
    let n = 0;
    for (let i = from; i < to && i < samples.length; i += 1, n += 1) sum += samples[i]! * samples[i]!;
    bars.push(n > 0 ? Math.sqrt(sum / n) : 0);
  }
  const loudest = Math.max(...bars);
  return loudest > 0 ? bars.map((value) => value / loudest) : bars.map(() => 0);
}

export const barHeight = (value: number) => 4 + 22 * value;
export const playedBars = (fraction: number) => Math.round(Math.min(1, Math.max(0, fraction)) * barCount);

export function nextRate(rate: number): Rate {
  const index = rates.indexOf(rate as Rate);
  return rates[(index + 1) % rates.length]!;
}

export function readRate(stored: string | null): Rate {
  const value = Number(stored);
  return rates.includes(value as Rate) ? (value as Rate) : 1;
}

// The first loaded voice note after `seq` in the chat that can play.
export function nextVoiceMessage(messages: readonly Message[], seq: number): Message | null {
  for (const message of messages) {
    if (message.seq <= seq || message.deleted_at || message.kind !== "voice") continue;
    const item = attachmentsOf(message)[0];
    if (item && item.status === "ready") return message;
  }
  return null;
}

// Some recordings report a length a little past their last sample: a position that has not
// moved for 1.5 s within the last second of the length is the end.
export function stalledAtEnd(atMs: number, lengthMs: number, unchangedForMs: number): boolean {
  return lengthMs > 0 && atMs >= lengthMs - 1000 && unchangedForMs >= 1500;
}

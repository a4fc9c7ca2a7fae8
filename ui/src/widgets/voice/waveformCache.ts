// Waveforms by attachment id, for the page's life: at most 200, the oldest dropped first.

import { localFileUrl } from "../../commands/localFile";
import { waveformBars } from "./voice.rules";

const limit = 200;
const bars = new Map<string, Promise<number[]>>();

async function decode(attachmentId: string): Promise<number[]> {
  const response = await fetch(localFileUrl("a", attachmentId));
  if (!response.ok) throw new Error(`waveform: ${response.status}`);
  const context = new OfflineAudioContext(1, 1, 48_000);
  const decoded = await context.decodeAudioData(await response.arrayBuffer());
  return waveformBars(decoded.getChannelData(0));
}

export function waveformOf(attachmentId: string): Promise<number[]> {
  const known = bars.get(attachmentId);
  if (known) return known;
  const made = decode(attachmentId);
  // A failed one is forgotten so it can be tried again.
  made.catch(() => bars.delete(attachmentId));
  bars.set(attachmentId, made);
  if (bars.size > limit) bars.delete(bars.keys().next().value!);
  return made;
}

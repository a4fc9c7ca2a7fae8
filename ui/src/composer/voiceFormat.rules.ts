// The recording format of a voice note and the file name that goes with it.

export function voiceFormat(supported: (type: string) => boolean, serverTypes: readonly string[]): string | null {
  const wanted = [
    ...(serverTypes.includes("audio/mp4") ? ["audio/mp4"] : []),
    "audio/webm;codecs=opus",
    "audio/ogg;codecs=opus",
    "audio/mp4",
  ];
  return wanted.find((type) => supported(type)) ?? null;
}

// Named after the format actually recorded, which may differ from the one asked for.
export function voiceFileName(recorded: string): string {
  const type = recorded.toLowerCase();
  if (type.startsWith("audio/webm")) return "voice.webm";
  if (type.startsWith("audio/ogg")) return "voice.ogg";
  return "voice.m4a";
}

// The last 48 levels, each min(1, 4 × the root mean square of the centred samples).
export function meterLevel(samples: ArrayLike<number>): number {
  if (samples.length === 0) return 0;
  let sum = 0;
  for (let i = 0; i < samples.length; i += 1) {
    const centred = (samples[i]! - 128) / 128;
    sum += centred * centred;
  }
  return Math.min(1, 4 * Math.sqrt(sum / samples.length));
}

export type MicFailure = "composer.micDenied" | "composer.micMissing" | "composer.recorderFailed";

export function micFailure(caught: unknown): MicFailure {
  const name = caught instanceof DOMException || caught instanceof Error ? caught.name : "";
  if (name === "NotAllowedError" || name === "SecurityError") return "composer.micDenied";
  if (name === "NotFoundError" || name === "OverconstrainedError") return "composer.micMissing";
  return "composer.recorderFailed";
}

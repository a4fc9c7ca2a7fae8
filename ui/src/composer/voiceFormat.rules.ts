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

export type MicFailure = "composer.micDenied" | "composer.micMissing" | "composer.recorderFailed";

export function micFailure(caught: unknown): MicFailure {
  const name = caught instanceof DOMException || caught instanceof Error ? caught.name : "";
  if (name === "NotAllowedError" || name === "SecurityError") return "composer.micDenied";
  if (name === "NotFoundError" || name === "OverconstrainedError") return "composer.micMissing";
  return "composer.recorderFailed";
}

// The server's upload limits, with the text parameters that quote them. The built-in values
// hold until the first answer of `files_limits`.

import { filesApi } from "../commands";
import type { UploadLimits } from "../commands/answers";
import { editWindowParam, formatByteSize, setTextParams } from "../i18n";
import { createStore } from "../lib/store";

export type { UploadLimits };

export const defaultUploadLimits: UploadLimits = {
  max_file_bytes: 524_288_000,
  max_voice_bytes: 26_214_400,
  min_voice_ms: 1_000,
  max_voice_ms: 900_000,
  blocked_extensions: ["app", "bat", "cmd", "com", "dmg", "exe", "jar", "js", "msi", "pkg", "ps1", "scr", "sh", "vbs"],
  voice_types: [],
  max_pending_uploads: 20,
  max_pending_bytes: 2_147_483_648,
};

export const limitsStore = createStore<{ limits: UploadLimits }>({ limits: defaultUploadLimits });

export function limitTextParams(limits: UploadLimits): Record<string, string> {
  return {
    maxFile: formatByteSize(limits.max_file_bytes),
    maxVoice: formatByteSize(limits.max_voice_bytes),
    maxVoiceMin: String(Math.round(limits.max_voice_ms / 60_000)),
  };
}

export function setLimits(limits: UploadLimits): void {
  limitsStore.set({ limits });
}

export async function loadLimits(): Promise<void> {
  let limits: UploadLimits;
  try {
    limits = await filesApi.limits();
  } catch {
    return;
  }
  if (!limits || typeof limits !== "object") return;
  setTextParams(limitTextParams(limits));
  setLimits(limits);
}

// The edit window rides on a `limits` event; the file limits are asked for again with it.
export function limitsChanged(editWindowSeconds: number | null): Promise<void> {
  if (editWindowSeconds !== null && editWindowSeconds > 0) {
    setTextParams({ editWindow: editWindowParam(editWindowSeconds) });
  }
  return loadLimits();
}

setTextParams(limitTextParams(defaultUploadLimits));

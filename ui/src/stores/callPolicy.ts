// The company's call policy as both windows last heard it, kept under "qz.callPolicy".

import { readJson, writeJson } from "../lib/pageStorage";

export interface CallPolicy {
  enabled: boolean;
  videoEnabled: boolean;
  groupMax: number;
}

const storageKey = "qz.callPolicy";

export function parseCallPolicy(value: unknown): CallPolicy {
  const record = typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {};
  const groupMax = record.groupMax;
  return {
    enabled: record.enabled === true,
    videoEnabled: record.videoEnabled === true,
    groupMax: typeof groupMax === "number" && Number.isFinite(groupMax) && groupMax > 0 ? groupMax : 0,
  };
}

export function readCallPolicy(): CallPolicy {
  return readJson(storageKey, parseCallPolicy) ?? parseCallPolicy(null);
}

export function writeCallPolicy(policy: CallPolicy): void {
  writeJson(storageKey, policy);
}

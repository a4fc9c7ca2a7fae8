// The devices the system lists, read again whenever it reports a change.

import { useCallback, useEffect, useState } from "react";
import type { ListedDevice } from "./devices.rules";

async function readDevices(): Promise<ListedDevice[]> {
  const media = navigator.mediaDevices;
  if (!media?.enumerateDevices) return [];
  try {
    const devices = await media.enumerateDevices();
    return devices.map(({ deviceId, kind, label }) => ({ deviceId, kind, label }));
  } catch {
    return [];
  }
}

export function useMediaDevices(): { listed: ListedDevice[]; reread: () => void } {
  const [listed, setListed] = useState<ListedDevice[]>([]);
  const [reads, setReads] = useState(0);
  const reread = useCallback(() => setReads((count) => count + 1), []);

  useEffect(() => {
    let live = true;
    void readDevices().then((devices) => live && setListed(devices));
    return () => {
      live = false;
    };
  }, [reads]);

  useEffect(() => {
    const media = navigator.mediaDevices;
    if (!media?.addEventListener) return;
    media.addEventListener("devicechange", reread);
    return () => media.removeEventListener("devicechange", reread);
  }, [reread]);

  return { listed, reread };
}

// The system names its devices once the app may use the microphone: asking for it once, and
// letting it go at once, is enough. A refusal leaves the names hidden.
export async function askForDeviceNames(): Promise<void> {
  const stream = await navigator.mediaDevices?.getUserMedia({ audio: true }).catch(() => null);
  stream?.getTracks().forEach((track) => track.stop());
}

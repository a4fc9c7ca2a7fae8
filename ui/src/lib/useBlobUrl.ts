// A blob: address for bytes the page loads itself, revoked when the bytes change or the view goes.

import { useEffect, useRef, useState } from "react";

export type BlobUrl = { state: "loading" } | { state: "ready"; url: string } | { state: "failed"; error: unknown };

// `load` runs again whenever `key` changes; null waits without loading.
export function useBlobUrl(key: string | null, load: (signal: AbortSignal) => Promise<Blob>): BlobUrl {
  // Read when the key changes, like an event handler.
  const latestLoad = useRef(load);
  latestLoad.current = load;
  const [shown, setShown] = useState<{ key: string | null; value: BlobUrl }>({ key, value: { state: "loading" } });
  useEffect(() => {
    if (key === null) return;
    const stop = new AbortController();
    let url: string | null = null;
    latestLoad.current(stop.signal).then(
      (blob) => {
        if (stop.signal.aborted) return;
        url = URL.createObjectURL(blob);
        setShown({ key, value: { state: "ready", url } });
      },
      (error: unknown) => {
        if (!stop.signal.aborted) setShown({ key, value: { state: "failed", error } });
      },
    );
    return () => {
      stop.abort();
      if (url) URL.revokeObjectURL(url);
    };
  }, [key]);
  return shown.key === key ? shown.value : { state: "loading" };
}

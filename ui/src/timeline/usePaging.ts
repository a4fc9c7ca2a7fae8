// Loading history before and after what is listed, with the state of each direction.

import { useCallback, useState } from "react";
import { chatApi, type Uuid } from "../commands";

export type LoadState = "idle" | "loading" | "failed";

export interface Paging {
  older: LoadState;
  newer: LoadState;
  loadOlder: () => void;
  loadNewer: () => void;
}

export function usePaging(chatId: Uuid): Paging {
  const [older, setOlder] = useState<LoadState>("idle");
  const [newer, setNewer] = useState<LoadState>("idle");
  const loadOlder = useCallback(() => {
    setOlder("loading");
    chatApi.loadOlder(chatId).then(
      () => setOlder("idle"),
      () => setOlder("failed"),
    );
  }, [chatId]);
  const loadNewer = useCallback(() => {
    setNewer("loading");
    chatApi.loadNewer(chatId).then(
      () => setNewer("idle"),
      () => setNewer("failed"),
    );
  }, [chatId]);
  return { older, newer, loadOlder, loadNewer };
}

// Names of result senders: from the chats the page holds, else asked once each with `users_get`.

import { useCallback, useState } from "react";
import { chatApi } from "../commands";
import { t } from "../i18n";
import { useStore } from "../lib/store";
import { userIndex } from "./chatReads";
import { chatStore } from "./chatStore";

const fetched = new Map<string, string>();
const asked = new Set<string>();

export function useSenderNames(meId: string): (userId: string) => string {
  const index = useStore(chatStore, (s) => userIndex(s));
  const [, redraw] = useState(0);
  const nameOf = useCallback(
    (userId: string) => {
      const known = index.get(userId)?.display_name ?? fetched.get(userId);
      if (known) return known;
      if (userId !== meId && !asked.has(userId)) {
        asked.add(userId);
        queueMicrotask(() =>
          chatApi
            .user(userId)
            .then((user) => {
              const name = user?.display_name;
              if (name) {
                fetched.set(userId, name);
                redraw((n) => n + 1);
              }
            })
            .catch(() => undefined),
        );
      }
      return t("chat.unknownPerson");
    },
    [index, meId],
  );
  return nameOf;
}

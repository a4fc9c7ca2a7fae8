// Who of an encrypted group's members has set up encryption, asked when the member list shows
// and whenever its count changes. Without an answer nobody is marked.

import { useEffect, useState } from "react";
import { e2eApi, type Uuid } from "../commands";

export function useChatPeople(chatId: Uuid, asked: boolean, memberCount: number): ReadonlySet<Uuid> | null {
  const [people, setPeople] = useState<{ chatId: Uuid; ids: ReadonlySet<Uuid> | null } | null>(null);
  useEffect(() => {
    if (!asked) return;
    let live = true;
    e2eApi
      .chatPeople(chatId)
      .then((answer) => live && setPeople({ chatId, ids: Array.isArray(answer) ? new Set(answer) : null }))
      .catch(() => live && setPeople({ chatId, ids: null }));
    return () => {
      live = false;
    };
  }, [chatId, asked, memberCount]);
  return asked && people?.chatId === chatId ? people.ids : null;
}

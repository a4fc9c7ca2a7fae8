// The name shown for each person in the open chat. The same function while every name stays the
// same, so that a change elsewhere in the chat list (a read mark, a new last message) does not
// draw every row of the timeline again.

import { useCallback, useState } from "react";
import type { Uuid } from "../commands";
import { t } from "../i18n";
import type { User } from "../stores/chatRecords";

export function useNameOf(users: ReadonlyMap<Uuid, User>): (userId: string) => string {
  const [named, setNamed] = useState(users);
  if (named !== users && !sameNames(named, users)) setNamed(users);
  return useCallback((userId: string) => named.get(userId)?.display_name ?? t("chat.unknownPerson"), [named]);
}

function sameNames(a: ReadonlyMap<Uuid, User>, b: ReadonlyMap<Uuid, User>): boolean {
  if (a.size !== b.size) return false;
  for (const [id, user] of a) {
    const other = b.get(id);
    if (!other || other.display_name !== user.display_name) return false;
  }
  return true;
}

// Who a mention names: the people the page already knows first, then one search per username
// for the page's life (a failed search is forgotten so it can be tried again).

import type { User } from "../../stores/chatRecords";

export type SearchUsers = (query: string) => Promise<unknown[]>;

const searches = new Map<string, Promise<User | null>>();

function exact(users: Iterable<User>, username: string): User | null {
  for (const user of users) if (user.username.toLowerCase() === username) return user;
  return null;
}

export function lookUpMention(name: string, known: Iterable<User>, search: SearchUsers): Promise<User | null> {
  const username = name.toLowerCase();
  const local = exact(known, username);
  if (local) return Promise.resolve(local);
  let pending = searches.get(username);
  if (!pending) {
    pending = search(username).then((found) =>
      exact(
        found.filter(
          (item): item is User =>
            typeof item === "object" && item !== null && typeof (item as User).username === "string",
        ),
        username,
      ),
    );
    searches.set(username, pending);
    pending.catch(() => searches.delete(username));
  }
  return pending;
}

export function forgetMentionLookups(): void {
  searches.clear();
}

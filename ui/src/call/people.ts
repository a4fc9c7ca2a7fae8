// Who the call window shows: per group chat its look and members (`GroupMemberCache`), per
// one-to-one chat the other person as `call_peer` answers, loaded once each.

import type { ChatLook } from "../commands/answers";
import { callWindowApi } from "../commands/api/callApi";
import { chatMembers } from "../commands/api/chatMembers";
import { createStore } from "../lib/store";
import type { User } from "../stores/chatRecords";

export interface MemberLook {
  name: string;
  photo: string | null;
  admin: boolean;
}

export interface PeopleState {
  looks: ReadonlyMap<string, ChatLook | null>;
  members: ReadonlyMap<string, ReadonlyMap<string, MemberLook>>;
  peers: ReadonlyMap<string, User | null>;
}

// A group of thousands is not walked whole for a call's names.
const maxMemberPages = 20;

export class People {
  readonly state = createStore<PeopleState>({ looks: new Map(), members: new Map(), peers: new Map() });
  private loading = new Set<string>();

  setLook(conversationId: string, look: ChatLook | null) {
    const looks = this.state.get().looks;
    if (looks.get(conversationId) && !look) return;
    this.state.set({ looks: new Map(looks).set(conversationId, look) });
  }

  loadMembers(conversationId: string) {
    const key = `m:${conversationId}`;
    if (this.loading.has(key)) return;
    this.loading.add(key);
    void (async () => {
      const found = new Map<string, MemberLook>();
      let cursor: string | null = null;
      try {
        for (let page = 0; page < maxMemberPages; page++) {
          const answer = await chatMembers.membersPage(conversationId, "", cursor);
          for (const member of answer.items) {
            found.set(member.user.id, {
              name: member.user.display_name,
              photo: member.user.photo?.id ?? null,
              admin: member.admin || member.role === "owner",
            });
          }
          cursor = answer.next_cursor;
          if (!cursor) break;
        }
      } catch {
        // The names stay unknown; a later call tries again.
        this.loading.delete(key);
      }
      this.state.set({ members: new Map(this.state.get().members).set(conversationId, found) });
    })();
  }

  loadPeer(conversationId: string) {
    const key = `p:${conversationId}`;
    if (this.loading.has(key)) return;
    this.loading.add(key);
    void callWindowApi
      .peer(conversationId)
      .then((user) => this.state.set({ peers: new Map(this.state.get().peers).set(conversationId, user) }))
      .catch(() => this.loading.delete(key));
  }

  member(conversationId: string | undefined, userId: string): MemberLook | null {
    if (!conversationId) return null;
    return this.state.get().members.get(conversationId)?.get(userId) ?? null;
  }

  nameOf(conversationId: string | undefined, userId: string): string | null {
    const member = this.member(conversationId, userId);
    if (member) return member.name;
    const peer = conversationId ? this.state.get().peers.get(conversationId) : null;
    return peer && peer.id === userId ? peer.display_name : null;
  }
}

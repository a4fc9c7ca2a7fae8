// Where each "qz://chat" event goes in the signed-in main window: the chat and thread stores
// first, then the call controller, then the small stores and notices its kind concerns.

import { accountApi, chatApi, listenEvent, shellEvents, type Listening } from "../commands";
import { t } from "../i18n";
import { requireVersion } from "./updateStore";
import { applyAuth, authStore, currentAuth, hasMe, rememberEmail } from "./authStore";
import { chatName } from "./chatReads";
import { applyChatEvent, chatStore } from "./chatStore";
import { type ClientEvent, type ClientEventOf, isClientEvent } from "./clientEvent";
import { clearHeld, loadE2eStatus, setHeld, setLost } from "./e2eStatusStore";
import { limitsChanged, loadLimits } from "./limitsStore";
import { applyThreadEvent } from "./threadStore";
import { showToast } from "./toastStore";
import { dismissUsernameNotice, isOwnRecentChange, keepUsernameNotice } from "./usernameNotice";

export type CallEventHandler = (event: ClientEvent) => void;

// Names inside a plain-text sentence keep their own direction.
const isolate = (name: string) => `\u2068${name}\u2069`;

function myId(): string | null {
  const auth = currentAuth();
  return auth && hasMe(auth) ? auth.me.id : null;
}

export function routeChatEvent(event: ClientEvent, onCallEvent?: CallEventHandler): void {
  const wasOnline = chatStore.get().status === "online";
  applyChatEvent(event);
  applyThreadEvent(event);
  onCallEvent?.(event);
  switch (event.kind) {
    case "policy":
      requireVersion(event.desktop_min_version);
      break;
    case "limits":
      void limitsChanged(event.edit_window_seconds);
      break;
    case "encryption_held":
      setHeld(event.conversation_id, event.code);
      break;
    case "messages": {
      // Someone else's message got through, so the chat no longer holds messages back. The
      // server's copy of a message this computer cannot read (the held one among them) is not.
      const me = myId();
      if (!event.reset && event.messages.some((message) => message.sender_id !== me && message.kind !== "encrypted")) {
        clearHeld(event.conversation_id);
      }
      break;
    }
    case "username_changed":
      void usernameChanged(event);
      break;
    case "computer_added":
      showToast("ok", t("e2e.computerAdded"));
      break;
    case "encryption_lost":
      setLost(event.code);
      void loadE2eStatus();
      break;
    case "scheduled_failed": {
      const summary = chatStore.get().conversations.get(event.conversation_id);
      showToast(
        "error",
        summary ? t("schedule.failedIn", { name: isolate(chatName(summary, t)) }) : t("schedule.failed"),
      );
      break;
    }
    case "connection":
      if (event.status === "online" && !wasOnline) {
        void loadLimits();
        void loadE2eStatus();
      }
      break;
    default:
      break;
  }
}

const sameLogin = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export async function usernameChanged(event: ClientEventOf<"username_changed">, now = Date.now()): Promise<void> {
  const auth = currentAuth();
  const personId = auth && hasMe(auth) ? auth.me.id : null;
  if (auth && hasMe(auth)) applyAuth({ ...auth, me: { ...auth.me, username: event.username } });
  if (sameLogin(authStore.get().lastEmail, event.previous_username)) rememberEmail(event.username);

  if (event.by_admin) {
    if (personId !== null) keepUsernameNotice({ userId: personId, username: event.username });
  } else {
    dismissUsernameNotice();
    if (!isOwnRecentChange(event.username, now)) {
      showToast("ok", t("username.changedElsewhere", { name: isolate(event.username) }));
    }
  }

  try {
    const fresh = await accountApi.authState();
    if (hasMe(fresh)) applyAuth(fresh);
  } catch {
    // The username was already put in place above.
  }
}

// Runs `done` once the frame after now has been drawn, or after a moment in a window that draws
// no frames (hidden, or in the tray).
export function afterNextPaint(done: () => void): void {
  let called = false;
  const once = () => {
    if (called) return;
    called = true;
    done();
  };
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, 100);
}

// Hands the events on in their order, except that a second chat list coming before the first
// one was drawn waits, with everything after it, until it has been: a long list's first screen
// is followed at once by the whole list in its place, which taken in before that screen's first
// frame held the frame up.
export function firstListDrawnFirst(
  route: (event: ClientEvent) => void,
  waitForPaint: (done: () => void) => void = afterNextPaint,
): { take(event: ClientEvent): void; drop(): void } {
  let firstList: "awaited" | "drawing" | "drawn" = "awaited";
  let held: ClientEvent[] | null = null;
  let dropped = false;
  const drawn = () => {
    firstList = "drawn";
    const waiting = held ?? [];
    held = null;
    if (!dropped) for (const event of waiting) route(event);
  };
  return {
    take(event) {
      if (dropped) return;
      if (held || (firstList === "drawing" && event.kind === "conversations")) {
        (held ??= []).push(event);
        return;
      }
      route(event);
      if (firstList === "awaited" && event.kind === "conversations") {
        firstList = "drawing";
        waitForPaint(drawn);
      }
    },
    drop() {
      dropped = true;
      held = null;
    },
  };
}

// The signed-in window's listener. The snapshot is asked for only once the listener is in
// place, so none of the events it sets off is missed.
export function listenToChat(onCallEvent?: CallEventHandler): Listening {
  const events = firstListDrawnFirst((event) => routeChatEvent(event, onCallEvent));
  const listening = listenEvent<unknown>(shellEvents.chat, (payload) => {
    if (isClientEvent(payload)) events.take(payload);
  });
  void listening.registered.then(async (registered) => {
    if (!registered) return;
    try {
      await chatApi.snapshot();
    } catch {
      // The answer carries nothing; the state arrives as events either way.
    }
  });
  return {
    registered: listening.registered,
    unlisten() {
      events.drop();
      listening.unlisten();
    },
  };
}

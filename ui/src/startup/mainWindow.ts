// The main window's start, once for its whole life: restore the session, follow the native
// sign-in state, forget the chat state whenever nobody is signed in, show the window, and run
// the update schedule. All of it runs before the page's first render: the session's answer reads
// the secret store and the local copy, which can then run while the script draws, and the
// engine makes the shown window's view ready to paint while the page waits for that answer, so
// the chat list's first frame does not wait for it afterwards.

import { announceReady, shellBridge } from "../bridge";
import { authStore, boot, listenToAuth } from "../stores/authStore";
import { resetChat } from "../stores/chatStore";
import { resetThreads } from "../stores/threadStore";
import { startUpdateSchedule } from "../stores/updateStore";
import { resetStaged } from "../stores/stagedFiles";
import { forgetDraftSync } from "../stores/draftSync";
import { resetComposers } from "../stores/composerStore";
import { resetShell } from "../stores/shellStore";
import { resetFileDrop } from "../stores/fileDropStore";
import { forgetThreadDrafts } from "../stores/threadDrafts";
import { closeViewer } from "../stores/mediaViewerStore";
import { stopVoice } from "../widgets/voice/voicePlayer";

function signedIn(): boolean {
  const { phase } = authStore.get();
  return phase.kind === "ready" && phase.auth.kind === "signed_in";
}

// Nothing of a previous account survives a sign-out.
function resetWhileSignedOut(): () => void {
  let wasSignedIn: boolean | null = null;
  const check = () => {
    const now = signedIn();
    if (now === wasSignedIn) return;
    wasSignedIn = now;
    if (!now) {
      resetChat();
      resetThreads();
      forgetThreadDrafts();
      resetComposers();
      forgetDraftSync();
      resetStaged();
      resetFileDrop();
      resetShell();
      stopVoice();
      closeViewer();
    }
  };
  check();
  return authStore.subscribe(check);
}

// Shows the window itself when the shell could not be told the page is ready.
async function announceWindowReady(): Promise<void> {
  if (await announceReady(shellBridge())) return;
  const shell = (globalThis as { __zelto?: { window?: { show?(): Promise<unknown> } } }).__zelto;
  try {
    await shell?.window?.show?.();
  } catch {
    // The window stays as the shell left it.
  }
}

let sessionStarted = false;

function startSession(): void {
  if (sessionStarted) return;
  sessionStarted = true;
  void boot();
  listenToAuth();
  resetWhileSignedOut();
}

let started = false;

export function startMainWindow(): void {
  if (started) return;
  started = true;
  startSession();
  void announceWindowReady();
  startUpdateSchedule();
}

// The running program's version and platform, asked once for the window's life.

import { accountApi } from "../commands";
import { createStore, useStore } from "../lib/store";

export interface AppInfo {
  version: string;
  platform: string;
}

export const appInfoStore = createStore<{ info: AppInfo | null }>({ info: null });

let asking: Promise<void> | null = null;

// Asks the shell the first time; a failure may be asked again by the next view.
function askOnce(): void {
  asking ??= accountApi.appInfo().then(
    (info) => appInfoStore.set({ info }),
    () => {
      asking = null;
    },
  );
}

export function useAppInfo(): AppInfo | null {
  askOnce();
  return useStore(appInfoStore, (state) => state.info);
}

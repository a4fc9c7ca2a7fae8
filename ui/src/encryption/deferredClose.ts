// The end of a dialog's work, held back until the current task is over: React's strict mode
// unmounts and mounts a new dialog's effects again at once, and that second mount must find its
// link still running rather than cancelled and begun anew.

export interface DeferredClose {
  open(): void;
  close(): void;
}

export function deferredClose(shutDown: () => void): DeferredClose {
  let generation = 0;
  let over = false;
  return {
    open() {
      generation += 1;
    },
    close() {
      if (over) return;
      const closing = ++generation;
      queueMicrotask(() => {
        if (over || closing !== generation) return;
        over = true;
        shutDown();
      });
    },
  };
}

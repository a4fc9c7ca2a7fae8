// A dialog's own flow: made once for the dialog, opened when it mounts and closed when it goes.
// A re-render keeps the same flow; the flows themselves take a strict-mode second mount.

import { useEffect, useState } from "react";

export interface DialogFlow {
  open(): void;
  close(): void;
}

export function useDialogFlow<F extends DialogFlow>(make: () => F): F {
  const [flow] = useState(make);
  useEffect(() => {
    flow.open();
    return () => flow.close();
  }, [flow]);
  return flow;
}

import { useEffect } from "react";
import { announceReady, shellBridge } from "./bridge";

export function App() {
  // After the first paint, so the window is shown with content rather than blank.
  useEffect(() => {
    void announceReady(shellBridge());
  }, []);
  return <main className="app" />;
}

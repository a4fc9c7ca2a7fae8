// A part of the window kept in a script file of its own, loaded the first time it is drawn: the
// start then parses and keeps only what the first screen shows. Until the file is in, the part
// draws nothing (it comes from the program itself, within a frame or two); a file that cannot be
// loaded says so where the part would be, and "Try again" asks for it anew. Not React's lazy and
// Suspense: React holds a suspended part back for up to 300 ms after its fallback was shown.

import { useEffect, useState, type ComponentType } from "react";
import { useText } from "../i18n";
import { Icon } from "./icons";
import "./notices.css";

export function lazyPart<P extends object>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  let loaded: ComponentType<P> | null = null;
  let loading: Promise<unknown> | null = null;
  // One load at a time for every place the part is drawn; a failed one is asked for anew.
  const start = () =>
    (loading ??= load().then(
      (part) => {
        loaded = part;
      },
      (cause: unknown) => {
        loading = null;
        throw cause;
      },
    ));

  function Part(props: P) {
    const [, setArrived] = useState(false);
    const [failed, setFailed] = useState(false);
    const waiting = loaded === null && !failed;
    if (waiting) void start().catch(() => {});
    useEffect(() => {
      if (!waiting) return;
      let current = true;
      start().then(
        () => current && setArrived(true),
        () => current && setFailed(true),
      );
      return () => {
        current = false;
      };
    }, [waiting]);

    if (loaded !== null) {
      const Loaded = loaded;
      return <Loaded {...props} />;
    }
    return failed ? <LoadFailed onRetry={() => setFailed(false)} /> : null;
  }
  return Part;
}

function LoadFailed({ onRetry }: { onRetry: () => void }) {
  const text = useText();
  return (
    <div className="notices" role="alert">
      <div className="notice" data-tone="error">
        <Icon name="alert" />
        <span className="notice-text">{text("error.generic")}</span>
        <button type="button" className="button-quiet" onClick={onRetry}>
          {text("boot.retry")}
        </button>
      </div>
    </div>
  );
}

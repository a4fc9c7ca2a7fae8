// Shown while the connection is down: the app keeps trying, and "Try now" asks at once.

import { useEffect, useState } from "react";
import { chatApi } from "../commands";
import { useText } from "../i18n";
import { Icon } from "../widgets/icons";
import { chatStore } from "../stores/chatStore";
import { useStore } from "../lib/store";

// The button rests a moment after a press, so repeated presses do not pile up.
const restMs = 1500;

export function ConnectionBanner() {
  const text = useText();
  const status = useStore(chatStore, (s) => s.status);
  const [resting, setResting] = useState(false);
  useEffect(() => {
    if (!resting) return;
    const timer = setTimeout(() => setResting(false), restMs);
    return () => clearTimeout(timer);
  }, [resting]);
  if (status !== "offline") return null;
  return (
    <div className="connection-banner" role="status">
      <Icon name="offline" />
      <span>{text("conn.offline")}</span>
      <button
        type="button"
        disabled={resting}
        onClick={() => {
          setResting(true);
          chatApi.nudge().catch(() => undefined);
        }}
      >
        {resting && <Icon name="refresh" className="spinning" />}
        {text("conn.tryNow")}
      </button>
    </div>
  );
}

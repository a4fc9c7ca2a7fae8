// The header of a full call screen: the encryption mark, what the call window holds, and the
// button that makes the window small.

import type { ReactNode } from "react";
import { useText } from "../i18n";
import { useCallWindow } from "./callContext";
import { CallIcon } from "./callViews";
import type { CurrentCall } from "./CallStore";

export function CallHeader({ current, children }: { current: CurrentCall; children?: ReactNode }) {
  const text = useText();
  const { store } = useCallWindow();
  return (
    <header className="call-header">
      <span className="call-encrypted">
        <CallIcon name="lock" />
        {text("call.encrypted")}
      </span>
      <div className="call-header-middle">{children}</div>
      <button
        type="button"
        className="call-round small"
        aria-label={text("call.makeSmall")}
        title={text("call.makeSmall")}
        disabled={current.phase === "ended"}
        onClick={() => store.setMinimized(true)}
      >
        <CallIcon name="small" />
      </button>
    </header>
  );
}

// The general section's updates: the running version, how the last check went, and the one
// thing to do about it: check now, or restart into the update that is ready.

import { useLanguage, useText } from "../i18n";
import { useStore } from "../lib/store";
import { useAppInfo } from "../stores/appInfoStore";
import { checkForUpdate, restartIntoUpdate, updateStore } from "../stores/updateStore";
import { updatesRow } from "./updatesRow.rules";

export function UpdatesCard() {
  const text = useText();
  const lang = useLanguage();
  const state = useStore(updateStore);
  // Known from the start; a check tells it again.
  const running = useAppInfo()?.version ?? null;
  const row = updatesRow(lang, state);
  return (
    <>
      <h3 className="settings-subtitle">{text("update.title")}</h3>
      <div className="settings-card">
        <div className="settings-row">
          <div className="settings-row-text">
            <span className="settings-row-label">
              {text("update.version")} <bdi dir="ltr">{state.current ?? running ?? "…"}</bdi>
            </span>
            {row.status && (
              <span className="settings-row-note" role="status">
                {text(row.status.key, row.status.params)}
              </span>
            )}
          </div>
          {row.action === "restart" ? (
            <button type="button" className="button primary" onClick={() => void restartIntoUpdate()}>
              {text("update.restart")}
            </button>
          ) : (
            <button
              type="button"
              className="button"
              disabled={state.status === "checking"}
              onClick={() => void checkForUpdate()}
            >
              {text("update.check")}
            </button>
          )}
        </div>
      </div>
    </>
  );
}

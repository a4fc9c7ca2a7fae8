import { useEffect, useState } from "react";
import { asCommandError, chatApi } from "../../commands";
import { formatDayLabel, formatTime, readTime, useLanguage, useText } from "../../i18n";
import { PersonAvatar } from "../PersonAvatar";
import { applyReceiptsPage, emptyReceipts, nextReceiptsRequest, readShare, type ReceiptsTab } from "./receipts.rules";
import { ErrorNotice } from "../ErrorNotice";

// Who read an own message in a group: two tabs that page their lists.
export function ReceiptsPopover({
  messageId,
  nameOf,
  onClose,
}: {
  messageId: string;
  nameOf: (id: string) => string;
  onClose: () => void;
}) {
  const text = useText();
  const lang = useLanguage();
  const [state, setState] = useState(emptyReceipts);
  const [tab, setTab] = useState<ReceiptsTab>("read");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const load = async (which: ReceiptsTab, current = state) => {
    const request = nextReceiptsRequest(current, which);
    if (!request || busy) return;
    setBusy(true);
    try {
      const answer = await chatApi.receipts(messageId, {
        tab: request.tab,
        cursor: request.cursor ?? undefined,
      });
      setState((before) => applyReceiptsPage(before, which, answer));
      setFailure(null);
    } catch (caught) {
      setFailure(asCommandError(caught).code);
    } finally {
      setBusy(false);
    }
  };

  useEffect(() => {
    void load("read", emptyReceipts);
    // Asked once when the popover opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [messageId]);

  const show = (which: ReceiptsTab) => {
    setTab(which);
    if (!state.loaded[which]) void load(which);
  };
  const now = new Date();
  const total = state.readCount + state.notReadCount;
  return (
    <div
      className="receipts-popover"
      role="dialog"
      aria-label={text("readBy.of", { n: state.readCount, total })}
      onKeyDown={(event) => {
        if (event.key === "Escape") onClose();
      }}
    >
      <p className="receipts-title">{text("readBy.of", { n: state.readCount, total })}</p>
      <meter className="receipts-bar" min={0} max={1} value={readShare(state)} />
      <div role="tablist" className="receipts-tabs">
        <button type="button" role="tab" aria-selected={tab === "read"} onClick={() => show("read")}>
          {text("readBy.read")} {state.readCount}
        </button>
        <button type="button" role="tab" aria-selected={tab === "not_read"} onClick={() => show("not_read")}>
          {text("readBy.notYet")} {state.notReadCount}
        </button>
      </div>
      {failure && <ErrorNotice code={failure} />}
      <ul
        className="receipts-list"
        role="tabpanel"
        onScroll={(event) => {
          const list = event.currentTarget;
          if (list.scrollTop + list.clientHeight >= list.scrollHeight - 24) void load(tab);
        }}
      >
        {tab === "read"
          ? state.read.map((reader) => {
              const at = readTime(reader.read_at);
              return (
                <li key={reader.user_id}>
                  <PersonAvatar id={reader.user_id} name={nameOf(reader.user_id)} size="sm" />
                  <bdi>{nameOf(reader.user_id)}</bdi>
                  {at && (
                    <span className="receipts-time">
                      {text("readBy.at", {
                        day: formatDayLabel(lang, at, now, text("chat.today"), text("chat.yesterday")),
                        time: formatTime(lang, at),
                      })}
                    </span>
                  )}
                </li>
              );
            })
          : state.notRead.map((id) => (
              <li key={id}>
                <PersonAvatar id={id} name={nameOf(id)} size="sm" />
                <bdi>{nameOf(id)}</bdi>
              </li>
            ))}
      </ul>
      {state.loaded[tab] && !failure && (tab === "read" ? state.read.length === 0 : state.notRead.length === 0) && (
        <p className="receipts-empty">{text(tab === "read" ? "readBy.noneYet" : "readBy.everyone")}</p>
      )}
    </div>
  );
}

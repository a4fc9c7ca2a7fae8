// The chat's shared media, files, voice notes and links, a tab each, paged back in time as the
// panel's end comes near. Loaded pages stay while the panel lives.

import { useEffect, useRef, useState } from "react";
import { asCommandError, chatApi } from "../commands";
import { directionOf, errorText, formatDayLabel, formatTime, readTime, useLanguage, useText } from "../i18n";
import type { Message } from "../stores/chatRecords";
import { attachmentsOf } from "../lib/media.rules";
import { FileCard } from "../widgets/attachments/FileCard";
import { MediaTile } from "../widgets/attachments/MediaTile";
import { VoiceRow } from "../widgets/voice/VoiceRow";
import { openViewer } from "../stores/mediaViewerStore";
import { linkRows, mergeShared, readSharedPage, sharedKinds, tabAfterKey, type SharedTab } from "./shared.rules";

interface TabState {
  items: Message[];
  hasMore: boolean;
  loading: boolean;
  error: string | null;
}

const emptyTab: TabState = { items: [], hasMore: true, loading: false, error: null };
const tileSize = { width: 96, height: 96 };

function useSharedTab(chatId: string, tab: SharedTab) {
  const [tabs, setTabs] = useState<Partial<Record<SharedTab, TabState>>>({});
  const busy = useRef(new Set<SharedTab>());
  const state = tabs[tab] ?? emptyTab;
  const load = () => {
    const current = tabs[tab] ?? emptyTab;
    if (busy.current.has(tab) || !current.hasMore) return;
    busy.current.add(tab);
    const before = current.items.at(-1)?.seq ?? null;
    setTabs((all) => ({ ...all, [tab]: { ...current, loading: true, error: null } }));
    chatApi.shared(chatId, tab, before).then(
      (answer) => {
        busy.current.delete(tab);
        const page = readSharedPage(answer);
        setTabs((all) => {
          const now = all[tab] ?? emptyTab;
          return {
            ...all,
            [tab]: { items: mergeShared(now.items, page.items), hasMore: page.hasMore, loading: false, error: null },
          };
        });
      },
      (caught: unknown) => {
        busy.current.delete(tab);
        setTabs((all) => ({
          ...all,
          [tab]: { ...(all[tab] ?? emptyTab), loading: false, error: asCommandError(caught).code },
        }));
      },
    );
  };
  return { state, load };
}

function DayAndTime({ message }: { message: Message }) {
  const text = useText();
  const lang = useLanguage();
  const when = readTime(message.created_at);
  if (!when) return null;
  const day = formatDayLabel(lang, when, new Date(), text("chat.today"), text("chat.yesterday"));
  return <p className="shared-when">{`${day}, ${formatTime(lang, when)}`}</p>;
}

export function SharedSection({ chatId }: { chatId: string; meId: string }) {
  const text = useText();
  const lang = useLanguage();
  const [index, setIndex] = useState(0);
  const tab = sharedKinds[index]!;
  const { state, load } = useSharedTab(chatId, tab);
  const end = useRef<HTMLDivElement>(null);
  const tabRefs = useRef<Array<HTMLButtonElement | null>>([]);

  useEffect(() => {
    if (state.items.length === 0 && state.hasMore && !state.loading && !state.error) load();
    // Asks for the first page of a tab when it is first shown.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [tab]);
  useEffect(() => {
    const element = end.current;
    if (!element || !state.hasMore || state.loading || state.error || state.items.length === 0) return;
    const watch = new IntersectionObserver((entries) => entries.some((e) => e.isIntersecting) && load(), {
      rootMargin: "200px",
    });
    watch.observe(element);
    return () => watch.disconnect();
  });

  const media = state.items.filter((message) => !message.deleted_at);
  // The viewer pages through the tab's items oldest first.
  const chronological = [...media].sort((a, b) => a.seq - b.seq);
  let body;
  if (state.error)
    body = (
      <div className="shared-note">
        <p>{errorText(state.error)}</p>
        <button type="button" className="button" onClick={load}>
          {text("shared.retry")}
        </button>
      </div>
    );
  else if (state.items.length === 0)
    body = (
      <p className="shared-note">{text(state.loading || state.hasMore ? "shared.loading" : `shared.empty.${tab}`)}</p>
    );
  else if (tab === "media")
    body = (
      <div className="shared-grid">
        {media.flatMap((message) =>
          attachmentsOf(message)
            .filter((item) => item.kind === "file")
            .map((item) => (
              <MediaTile key={item.id} item={item} size={tileSize} onOpen={() => openViewer(chronological, item.id)} />
            )),
        )}
      </div>
    );
  else if (tab === "links")
    body = (
      <ul className="shared-links">
        {linkRows(state.items).map((row) => (
          <li key={row.key}>
            <button type="button" onClick={() => void chatApi.openLink(row.url).catch(() => undefined)}>
              <bdi className="shared-link-label">{row.label}</bdi>
              <span className="shared-link-url ltr">{row.url}</span>
            </button>
          </li>
        ))}
      </ul>
    );
  else
    body = (
      <ul className="shared-files">
        {media.flatMap((message) =>
          attachmentsOf(message).map((item) => (
            <li key={item.id}>
              {item.kind === "voice" ? <VoiceRow message={message} item={item} /> : <FileCard item={item} />}
              <DayAndTime message={message} />
            </li>
          )),
        )}
      </ul>
    );

  return (
    <section className="info-section shared-section" aria-labelledby="shared-title">
      <h3 id="shared-title">{text("shared.title")}</h3>
      <div className="shared-tabs" role="tablist" aria-label={text("shared.title")}>
        {sharedKinds.map((kind, at) => (
          <button
            key={kind}
            ref={(element) => {
              tabRefs.current[at] = element;
            }}
            type="button"
            role="tab"
            id={`shared-tab-${kind}`}
            aria-selected={at === index}
            aria-controls="shared-panel"
            tabIndex={at === index ? 0 : -1}
            onClick={() => setIndex(at)}
            onKeyDown={(event) => {
              const next = tabAfterKey(index, event.key, directionOf(lang) === "rtl");
              if (next === null) return;
              event.preventDefault();
              setIndex(next);
              tabRefs.current[next]?.focus();
            }}
          >
            {text(`shared.${kind}`)}
          </button>
        ))}
      </div>
      <div id="shared-panel" role="tabpanel" aria-labelledby={`shared-tab-${tab}`}>
        {body}
        <div ref={end} className="shared-end" />
      </div>
    </section>
  );
}

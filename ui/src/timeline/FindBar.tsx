// Find in the open chat: the server's search, or the loaded messages while offline.

import { IconButton } from "../widgets/IconButton";
import { useEffect, useRef, useState } from "react";
import { asCommandError, chatApi, type Uuid } from "../commands";
import { regionalLocale, useLanguage, useText } from "../i18n";
import { Icon } from "../widgets/icons";
import { shellStore } from "../stores/shellStore";
import { chatStore } from "../stores/chatStore";
import { useStore } from "../lib/store";
import { findDelayMs, findMinLength, findQuery, localMatches, mergeSeqs } from "../stores/find.rules";
import { requestJump } from "../stores/jumpRequests";

interface Results {
  seqs: number[];
  total: number;
  nextOffset: number | null;
  local: boolean;
}

export function FindBar({ chatId }: { chatId: Uuid }) {
  const text = useText();
  const lang = useLanguage();
  const opened = useStore(shellStore, (s) => s.find);
  const [openedAt] = useState(opened);
  const [query, setQuery] = useState("");
  const [results, setResults] = useState<Results | null>(null);
  const [state, setState] = useState<"idle" | "loading" | "failed">("idle");
  const [index, setIndex] = useState(0);
  const [closed, setClosed] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const latest = useRef(0);
  const open = opened > openedAt && !closed;

  useEffect(() => {
    if (opened > openedAt) {
      setClosed(false);
      input.current?.focus();
      input.current?.select();
    }
  }, [opened, openedAt]);

  const searchLocally = (q: string) => {
    const messages = chatStore.get().timelines.get(chatId)?.messages ?? [];
    const seqs = localMatches(messages, q, regionalLocale(lang));
    setResults({ seqs, total: seqs.length, nextOffset: null, local: true });
    setState("idle");
  };

  const fetchPage = async (q: string, offset: number, held: Results | null) => {
    const ticket = ++latest.current;
    setState("loading");
    try {
      const answer = await chatApi.search(findQuery(q, chatId, offset));
      if (ticket !== latest.current) return;
      const seqs = (answer?.items ?? []).map((message) => message.seq);
      const merged = mergeSeqs(held?.seqs ?? [], seqs);
      setResults({
        seqs: merged,
        total: Math.max(answer?.estimated_total ?? 0, merged.length),
        nextOffset: answer?.next_offset ?? null,
        local: false,
      });
      setState("idle");
    } catch (caught) {
      if (ticket !== latest.current) return;
      if (asCommandError(caught).code.startsWith("network.")) searchLocally(q);
      else setState("failed");
    }
  };

  useEffect(() => {
    if (!open) return;
    const q = query.trim();
    if (q.length < findMinLength) {
      latest.current += 1;
      setResults(null);
      setState("idle");
      return;
    }
    const timer = setTimeout(() => {
      if (chatStore.get().status === "offline") searchLocally(q);
      else void fetchPage(q, 0, null);
    }, findDelayMs);
    return () => clearTimeout(timer);
    // A new text or a new opening searches again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [query, open]);

  // A new set of results goes to its first match.
  useEffect(() => {
    setIndex(0);
    if (results && results.seqs.length > 0) requestJump(chatId, results.seqs[0]);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [results?.seqs.join(",")]);

  if (!open) return null;

  const go = (by: 1 | -1) => {
    if (!results || results.seqs.length === 0) return;
    const next = index + by;
    if (next < 0) return;
    if (next >= results.seqs.length) {
      if (results.nextOffset !== null && state !== "loading") void fetchPage(query, results.nextOffset, results);
      return;
    }
    setIndex(next);
    requestJump(chatId, results.seqs[next]);
    if (next >= results.seqs.length - 5 && results.nextOffset !== null && state !== "loading") {
      void fetchPage(query, results.nextOffset, results);
    }
  };

  const count = results?.seqs.length ?? 0;
  let status = "";
  if (state === "failed") status = text("find.failed");
  else if (state === "loading" && count === 0) status = text("find.searching");
  else if (results && count === 0) status = text("find.none");
  else if (results) status = text("find.count", { i: index + 1, n: results.total });

  return (
    <div className="find-bar" role="search">
      <Icon name="search" />
      <input
        ref={input}
        className="find-input"
        type="search"
        aria-label={text("find.label")}
        placeholder={text("find.placeholder")}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Escape") {
            event.preventDefault();
            setClosed(true);
          } else if ((event.key === "Enter" && !event.shiftKey) || event.key === "ArrowUp") {
            event.preventDefault();
            go(1);
          } else if ((event.key === "Enter" && event.shiftKey) || event.key === "ArrowDown") {
            event.preventDefault();
            go(-1);
          }
        }}
      />
      <span className="find-status" aria-live="polite">
        {results?.local && <span className="find-local">{text("find.local")}</span>}
        {status}
      </span>
      <IconButton label={text("find.older")} onClick={() => go(1)}>
        <Icon name="back" className="find-older" />
      </IconButton>
      <IconButton label={text("find.newer")} onClick={() => go(-1)}>
        <Icon name="back" className="find-newer" />
      </IconButton>
      <IconButton label={text("find.close")} onClick={() => setClosed(true)}>
        <Icon name="close" />
      </IconButton>
    </div>
  );
}

// A settings record of the program's, changed the way switches and choices change: each change
// merges into the whole record, shows at once and is sent whole; when the program refuses it,
// the record it last accepted comes back and the section says so with its own notice.

import { useEffect, useState } from "react";
import { listenEvent } from "../commands";
import { t, type TextKey } from "../i18n";
import { showToast } from "../stores/toastStore";

export interface RecordSource<R extends object> {
  load: () => Promise<unknown>;
  save: (record: R) => Promise<unknown>;
  // The record in an answer or an event, or null when there is none.
  read: (answer: unknown) => R | null;
  failed: TextKey;
  // The event by which the program sends a record it changed itself.
  event?: string;
}

export interface RecordKeeper<R extends object> {
  // A record the program holds: loaded, or sent by it.
  adopt(record: R): void;
  change(patch: Partial<R>): void;
}

// Changes overlap when a person is quick, and each sends the whole record as shown, so a later
// one carries the earlier ones with it. Only a refusal of the latest change puts back what the
// program last accepted; the refusal of an earlier one is settled by the later answer.
export function keepRecord<R extends object>(
  save: (record: R) => Promise<unknown>,
  show: (record: R) => void,
  refused: () => void,
): RecordKeeper<R> {
  let accepted: R | null = null;
  let shown: R | null = null;
  let sent = 0;
  return {
    adopt(record) {
      accepted = record;
      shown = record;
      show(record);
    },
    change(patch) {
      if (shown === null) return;
      const next: R = { ...shown, ...patch };
      shown = next;
      show(next);
      const id = ++sent;
      save(next).then(
        () => {
          accepted = next;
        },
        () => {
          if (id !== sent || accepted === null) return;
          shown = accepted;
          show(accepted);
          refused();
        },
      );
    },
  };
}

// `source` is read once, when the section shows; give a constant.
export function useSettingsRecord<R extends object>(
  source: RecordSource<R>,
): { record: R | null; change: (patch: Partial<R>) => void } {
  const [record, setRecord] = useState<R | null>(null);
  const [keeper] = useState(() => keepRecord<R>(source.save, setRecord, () => showToast("error", t(source.failed))));
  useEffect(() => {
    let live = true;
    source.load().then(
      (answer) => {
        if (!live) return;
        const loaded = source.read(answer);
        if (loaded) keeper.adopt(loaded);
        else showToast("error", t(source.failed));
      },
      () => live && showToast("error", t(source.failed)),
    );
    const listening = source.event
      ? listenEvent(source.event, (payload) => {
          const sent = source.read(payload);
          if (sent) keeper.adopt(sent);
        })
      : null;
    return () => {
      live = false;
      listening?.unlisten();
    };
  }, [source, keeper]);
  return { record, change: keeper.change };
}

// The chat's pinned messages, one at a time above the timeline; pressing it jumps and moves on.

import { IconButton } from "../widgets/IconButton";
import { useState } from "react";
import { messagePreview } from "../widgets/bubble";
import { chatApi, CommandError, type Uuid } from "../commands";
import { errorText, formatDuration, t, useText } from "../i18n";
import { Icon } from "../widgets/icons";
import { chatStore } from "../stores/chatStore";
import { useStore } from "../lib/store";
import { showToast } from "../stores/toastStore";
import { requestJump } from "../stores/jumpRequests";

export function PinnedBar({ chatId, canPin }: { chatId: Uuid; canPin: boolean }) {
  const text = useText();
  const pins = useStore(chatStore, (s) => s.pins.get(chatId));
  const [index, setIndex] = useState(0);
  if (!pins || pins.length === 0) return null;
  const at = index < pins.length ? index : 0;
  const pin = pins[at];
  const n = pins.length;
  const preview = messagePreview(pin, (ms) => formatDuration(Math.round(ms / 1000)));
  const line = "plain" in preview ? preview.plain : text(preview.key, preview.params);
  const press = () => {
    requestJump(chatId, pin.seq);
    setIndex((at + 1) % n);
  };
  const unpin = () =>
    chatApi.pin(pin.id, false).catch((caught) => {
      showToast("error", caught instanceof CommandError ? errorText(caught.code) : t("error.generic"));
    });
  return (
    <div className="pinbar">
      <span className="pinbar-ticks" aria-hidden="true">
        {pins.map((p, i) => (
          <i key={p.id} data-current={i === at ? "" : undefined} />
        ))}
      </span>
      <button type="button" className="pinbar-main" onClick={press}>
        <span className="pinbar-title">{n === 1 ? text("chat.pinned") : text("chat.pinnedOf", { i: n - at, n })}</span>
        <bdi className="pinbar-line">{line}</bdi>
      </button>
      {canPin && (
        <IconButton label={text("chat.unpinThis")} onClick={() => void unpin()}>
          <Icon name="close" />
        </IconButton>
      )}
    </div>
  );
}

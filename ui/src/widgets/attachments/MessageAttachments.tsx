// The attachments of a message: one tile or an album of pictures and videos, then file cards.

import type { Message } from "../../stores/chatRecords";
import { chatStore } from "../../stores/chatStore";
import { openViewer } from "../../stores/mediaViewerStore";
import { FileCard } from "./FileCard";
import { MediaTile } from "./MediaTile";
import { albumLayout, aspectOf, attachmentLayout, attachmentsOf, singleTileSize } from "../../lib/media.rules";
import { VoiceRow } from "../voice/VoiceRow";

// The viewer pages through the loaded timeline's media, or this message's alone when it is
// not part of it (a thread reply, a search result).
function openFrom(message: Message, attachmentId: string): void {
  const loaded = chatStore.get().timelines.get(message.conversation_id)?.messages ?? [];
  const inTimeline = loaded.some((item) => item.id === message.id);
  openViewer(inTimeline ? loaded : [message], attachmentId, attachmentId);
}

export function MessageAttachments({ message }: { message: Message }) {
  const items = attachmentsOf(message);
  if (message.kind === "voice" && items[0]?.kind === "voice") return <VoiceRow message={message} item={items[0]} />;
  const { visual, cards } = attachmentLayout(items);
  const open = (id: string) => () => openFrom(message, id);
  let media = null;
  if (visual.length === 1) {
    const item = visual[0]!;
    media = <MediaTile item={item} size={singleTileSize(item.width, item.height)} onOpen={open(item.id)} />;
  } else if (visual.length > 1) {
    const layout = albumLayout(visual.map((item) => aspectOf(item.width, item.height)));
    let at = 0;
    media = (
      <div className="media-album">
        {layout.rows.map((row, rowIndex) => (
          <div className="media-row" key={rowIndex}>
            {row.widths.map((width) => {
              const item = visual[at++]!;
              return (
                <MediaTile key={item.id} item={item} size={{ width, height: row.height }} onOpen={open(item.id)} />
              );
            })}
          </div>
        ))}
      </div>
    );
  }
  return (
    <div className={cards.length === 0 ? "attachments attachments-media" : "attachments"}>
      {media}
      {cards.map((item) =>
        item.kind === "voice" ? (
          <VoiceRow key={item.id} message={message} item={item} />
        ) : (
          <FileCard key={item.id} item={item} />
        ),
      )}
    </div>
  );
}

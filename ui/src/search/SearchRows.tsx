// One row of the search's results: a message (its sender, chat and time, then the file's name or
// the body's excerpt with the hits marked) or a person.

import { formatByteSize, formatListTime, useLanguage, useText } from "../i18n";
import { photoUrl } from "../commands";
import type { Message, User } from "../stores/chatRecords";
import { Avatar } from "../widgets/Avatar";
import { PersonAvatar } from "../widgets/PersonAvatar";
import { bodyExcerpt, markedPieces, type ExcerptPiece } from "../lib/excerpt";
import { aboutFile, type SearchPage } from "../lib/searchResult";

function Marked({ pieces }: { pieces: ExcerptPiece[] }) {
  return (
    <>{pieces.map((piece, i) => (piece.hit ? <mark key={i}>{piece.text}</mark> : <span key={i}>{piece.text}</span>))}</>
  );
}

interface RowEvents {
  index: number;
  active: boolean;
  onOpen: () => void;
  onHover: () => void;
}

function Row({ index, active, onOpen, onHover, children }: RowEvents & { children: React.ReactNode }) {
  const text = useText();
  return (
    <button
      type="button"
      className="search-row"
      data-row={index}
      data-active={active ? "" : undefined}
      onClick={onOpen}
      onMouseEnter={onHover}
    >
      {children}
      <span className="search-open">{text("search.open")}</span>
    </button>
  );
}

export function MessageRow({
  item,
  page,
  filesTab,
  sender,
  chatTitle,
  ...events
}: RowEvents & { item: Message; page: SearchPage; filesTab: boolean; sender: string; chatTitle: string }) {
  const text = useText();
  const lang = useLanguage();
  const highlight = page.highlights[item.id];
  const file = aboutFile(item, highlight, filesTab);
  const files = item.attachments?.length ? item.attachments : item.attachment ? [item.attachment] : [];
  const fileHit = highlight?.files?.[0];
  const named = files.find((f) => f.id === fileHit?.attachment_id) ?? files[0];
  const excerpt = bodyExcerpt(typeof item.body === "string" ? item.body : "", highlight?.body ?? []);
  const at = typeof item.created_at === "string" ? new Date(item.created_at) : null;
  return (
    <Row {...events}>
      {file ? (
        <span className="search-file-mark" aria-hidden="true">
          📄
        </span>
      ) : (
        <PersonAvatar id={item.sender_id} name={sender} size="sm" />
      )}
      <span className="search-row-main">
        <span className="search-row-head">
          <bdi className="search-sender">{sender}</bdi>
          <span className="search-in">{text("search.in", { chat: chatTitle })}</span>
          {at && <span className="search-time">{formatListTime(lang, at, new Date(), text("chat.yesterday"))}</span>}
        </span>
        {file && named ? (
          <span className="search-row-body">
            <bdi>
              <Marked pieces={markedPieces(String(named.filename ?? ""), fileHit?.ranges ?? [])} />
            </bdi>{" "}
            <span className="search-size">{formatByteSize(Number(named.size_bytes ?? 0))}</span>
          </span>
        ) : (
          <bdi className="search-row-body">
            {excerpt.cutBefore && "…"}
            <Marked pieces={excerpt.pieces} />
            {excerpt.cutAfter && "…"}
          </bdi>
        )}
      </span>
    </Row>
  );
}

export function PersonRow({ person, ...events }: RowEvents & { person: User }) {
  return (
    <Row {...events}>
      <Avatar id={person.id} name={person.display_name} photoUrl={photoUrl(person.photo?.id)} size="sm" />
      <span className="search-row-main">
        <bdi className="search-sender">{person.display_name}</bdi>
        <span className="search-in ltr">{person.username}</span>
      </span>
    </Row>
  );
}

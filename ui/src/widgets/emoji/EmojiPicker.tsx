import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { useText, type TextKey } from "../../i18n";
import { readJson, readText, writeJson, writeText } from "../../lib/pageStorage";
import { gridMove, matchEmoji, withRecent, withTone, type EmojiEntry } from "./emoji.rules";
import { loadEmoji } from "./loadEmoji";
import "./emojiPicker.css";

const recentKey = "qz.emoji.recent";
const toneKey = "qz.emoji.tone";
const shownGroups = [0, 1, 3, 4, 5, 6, 7, 8, 9];

export function readRecentEmoji(): string[] {
  return (
    readJson(recentKey, (value) =>
      Array.isArray(value) && value.every((item) => typeof item === "string") ? (value as string[]) : undefined,
    ) ?? []
  );
}

export function readEmojiTone(): number {
  const tone = Number(readText(toneKey));
  return Number.isInteger(tone) && tone >= 0 && tone <= 5 ? tone : 0;
}

export function rememberEmoji(emoji: string): void {
  writeJson(recentKey, withRecent(readRecentEmoji(), emoji));
}

interface Section {
  title: TextKey;
  entries: EmojiEntry[];
}

// The emoji picker: search, skin tone, recently used and the groups. Shift keeps it open.
export function EmojiPicker({ onPick, onClose }: { onPick: (emoji: string) => void; onClose: () => void }) {
  const text = useText();
  const [entries, setEntries] = useState<EmojiEntry[] | null>(null);
  const [query, setQuery] = useState("");
  const [tone, setTone] = useState(readEmojiTone);
  const [hovered, setHovered] = useState<EmojiEntry | null>(null);
  const grid = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let live = true;
    loadEmoji().then(
      (loaded) => live && setEntries(loaded),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);

  const recent = readRecentEmoji();
  const sections: Section[] = [];
  if (entries) {
    if (query.trim() !== "") {
      sections.push({ title: "emoji.results", entries: matchEmoji(entries, query.trim(), recent, Infinity) });
    } else {
      const byChar = new Map(entries.map((entry) => [entry.char, entry]));
      const recentEntries = recent
        .map((char) => byChar.get(char) ?? entries.find((entry) => entry.skins.includes(char)))
        .filter((entry): entry is EmojiEntry => !!entry);
      if (recentEntries.length > 0) sections.push({ title: "emoji.recent", entries: recentEntries });
      for (const group of shownGroups) {
        sections.push({
          title: `emoji.group${group}` as TextKey,
          entries: entries.filter((entry) => entry.group === group),
        });
      }
    }
  }

  const pick = (entry: EmojiEntry, event: MouseEvent | KeyboardEvent) => {
    const emoji = withTone(entry, tone);
    rememberEmoji(emoji);
    onPick(emoji);
    if (!event.shiftKey) onClose();
  };

  const onGridKey = (event: KeyboardEvent<HTMLDivElement>) => {
    const cells = [...(grid.current?.querySelectorAll<HTMLButtonElement>("button.emoji-cell") ?? [])];
    const index = cells.indexOf(document.activeElement as HTMLButtonElement);
    if (index < 0) return;
    const next = gridMove(event.key, index, cells.length);
    if (next === null) return;
    event.preventDefault();
    cells[next]?.focus();
  };

  return (
    <div
      className="emoji-picker"
      role="dialog"
      aria-label={text("emoji.open")}
      onKeyDown={(event) => {
        if (event.key === "Escape") {
          event.stopPropagation();
          onClose();
        }
      }}
    >
      <div className="emoji-picker-top">
        <input
          type="search"
          className="emoji-search"
          aria-label={text("emoji.search")}
          placeholder={text("emoji.search")}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
        />
        <select
          className="emoji-tone"
          aria-label={text("emoji.tone")}
          value={tone}
          onChange={(event) => {
            const next = Number(event.target.value);
            setTone(next);
            writeText(toneKey, String(next));
          }}
        >
          {[0, 1, 2, 3, 4, 5].map((value) => (
            <option key={value} value={value}>
              {text(`emoji.tone${value}` as TextKey)}
            </option>
          ))}
        </select>
      </div>
      <div className="emoji-grid" ref={grid} onKeyDown={onGridKey}>
        {!entries && <p className="emoji-note">{text("emoji.loading")}</p>}
        {entries && sections.every((section) => section.entries.length === 0) && (
          <p className="emoji-note">{text("emoji.none")}</p>
        )}
        {sections
          .filter((section) => section.entries.length > 0)
          .map((section) => (
            <section key={section.title} aria-label={text(section.title)}>
              <h3 className="emoji-section-title">{text(section.title)}</h3>
              <div className="emoji-cells">
                {section.entries.map((entry) => (
                  <button
                    key={entry.char}
                    type="button"
                    className="emoji-cell"
                    aria-label={entry.name}
                    onMouseEnter={() => setHovered(entry)}
                    onFocus={() => setHovered(entry)}
                    onClick={(event) => pick(entry, event)}
                  >
                    {withTone(entry, tone)}
                  </button>
                ))}
              </div>
            </section>
          ))}
      </div>
      <p className="emoji-footer">
        {hovered
          ? `${withTone(hovered, tone)} ${hovered.name}${hovered.shortcodes[0] ? ` \u2066:${hovered.shortcodes[0]}:\u2069` : ""}`
          : text("emoji.hint")}
      </p>
    </div>
  );
}

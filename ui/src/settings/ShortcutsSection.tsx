// The keyboard shortcuts section of the settings: what each key does, in four groups. The keys
// themselves are handled by the views they name.

import { useText, type TextKey } from "../i18n";
import { onMac } from "../lib/keys";
import "./shortcuts.css";

// "mod", "shift" and "alt" are the modifiers; every other part is shown as it stands.
type KeyPart = "mod" | "shift" | "alt" | (string & {});

interface ShortcutRow {
  action: TextKey;
  keys: KeyPart[];
}

interface ShortcutGroup {
  title: TextKey;
  rows: ShortcutRow[];
}

export const shortcutTable: ShortcutGroup[] = [
  {
    title: "shortcuts.everywhere",
    rows: [
      { action: "shortcuts.palette", keys: ["mod", "K"] },
      { action: "shortcuts.newChat", keys: ["mod", "N"] },
      { action: "shortcuts.settings", keys: ["mod", ","] },
      { action: "shortcuts.showList", keys: ["mod", "/"] },
      { action: "shortcuts.close", keys: ["Esc"] },
      { action: "shortcuts.textBigger", keys: ["mod", "+"] },
      { action: "shortcuts.textSmaller", keys: ["mod", "−"] },
      { action: "shortcuts.textReset", keys: ["mod", "0"] },
    ],
  },
  {
    title: "shortcuts.list",
    rows: [
      { action: "shortcuts.next", keys: ["alt", "↓"] },
      { action: "shortcuts.prev", keys: ["alt", "↑"] },
      { action: "shortcuts.nextUnread", keys: ["alt", "shift", "↓"] },
      { action: "shortcuts.nth", keys: ["mod", "1…9"] },
      { action: "shortcuts.folderNext", keys: ["mod", "shift", "[", "]"] },
      { action: "shortcuts.markUnread", keys: ["mod", "shift", "U"] },
      { action: "shortcuts.archive", keys: ["mod", "shift", "A"] },
      { action: "shortcuts.info", keys: ["mod", "I"] },
    ],
  },
  {
    title: "shortcuts.writing",
    rows: [
      { action: "shortcuts.send", keys: ["Enter"] },
      { action: "shortcuts.newLine", keys: ["shift", "Enter"] },
      { action: "shortcuts.attach", keys: ["mod", "U"] },
      { action: "shortcuts.voice", keys: ["mod", "shift", "M"] },
      { action: "shortcuts.editLast", keys: ["↑"] },
    ],
  },
  {
    title: "shortcuts.messages",
    rows: [
      { action: "shortcuts.toMessages", keys: ["mod", "↑"] },
      { action: "shortcuts.msgMove", keys: ["↑", "↓"] },
      { action: "shortcuts.msgReply", keys: ["R"] },
      { action: "shortcuts.msgEdit", keys: ["E"] },
      { action: "shortcuts.msgCopy", keys: ["mod", "C"] },
      { action: "shortcuts.msgMenu", keys: ["Enter"] },
      { action: "shortcuts.msgBack", keys: ["Esc"] },
    ],
  },
];

const modifierLabels = {
  pc: { mod: "Ctrl", shift: "Shift", alt: "Alt" },
  mac: { mod: "⌘", shift: "⇧", alt: "⌥" },
} as const;

export function keyLabel(part: KeyPart, mac: boolean): string {
  const labels: Record<string, string> = modifierLabels[mac ? "mac" : "pc"];
  return labels[part] ?? part;
}

export function ShortcutsSection() {
  const text = useText();
  const mac = onMac();
  return (
    <section className="settings-section shortcuts-section" aria-labelledby="shortcuts-title">
      <h2 id="shortcuts-title" className="settings-title">
        {text("settings.shortcuts")}
      </h2>
      <p className="settings-row-note">{text("shortcuts.note")}</p>
      {shortcutTable.map((group) => (
        <section key={group.title} aria-labelledby={`shortcuts-${group.title}`}>
          <h3 id={`shortcuts-${group.title}`} className="settings-subtitle">
            {text(group.title)}
          </h3>
          <dl className="settings-card shortcuts-card">
            {group.rows.map((row) => (
              <div key={row.action} className="shortcuts-row">
                <dt>{text(row.action)}</dt>
                {/* Keys read left to right in either language. */}
                <dd dir="ltr">
                  {row.keys.map((part, i) => (
                    <kbd key={i}>{keyLabel(part, mac)}</kbd>
                  ))}
                </dd>
              </div>
            ))}
          </dl>
        </section>
      ))}
    </section>
  );
}

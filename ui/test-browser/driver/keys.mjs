// Key names as the cases write them ("Shift+Enter", "Control+,", "Escape") turned into W3C
// WebDriver key actions, which every driver sends to the page as real key events.

// The WebDriver code points of the named keys.
const named = {
  Backspace: "\uE003",
  Tab: "\uE004",
  Enter: "\uE007",
  Shift: "\uE008",
  Control: "\uE009",
  Alt: "\uE00A",
  Pause: "\uE00B",
  Escape: "\uE00C",
  Space: " ",
  PageUp: "\uE00E",
  PageDown: "\uE00F",
  End: "\uE010",
  Home: "\uE011",
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
  Insert: "\uE016",
  Delete: "\uE017",
  Meta: "\uE03D",
  // Linux has no Command key: the shortcut modifier is Control.
  ControlOrMeta: "\uE009",
};
for (let n = 1; n <= 12; n += 1) named[`F${n}`] = String.fromCharCode(0xe031 + n - 1);

function keyValue(name) {
  if (Object.hasOwn(named, name)) return named[name];
  if ([...name].length === 1) return name;
  throw new Error(`unknown key "${name}"`);
}

// "Control+Shift+K" → modifiers and the key; a lone "+" is a key too ("Control++").
export function parseCombination(combination) {
  const parts = combination.split("+");
  if (combination.endsWith("+")) parts.splice(-2, 2, "+");
  const key = parts.pop();
  if (!key) throw new Error(`no key in "${combination}"`);
  return { modifiers: parts.map(keyValue), key: keyValue(key) };
}

// Down and up of the combination's key with its modifiers held.
export function pressActions(combination) {
  const { modifiers, key } = parseCombination(combination);
  return [
    ...modifiers.map((value) => ({ type: "keyDown", value })),
    { type: "keyDown", value: key },
    { type: "keyUp", value: key },
    ...modifiers.reverse().map((value) => ({ type: "keyUp", value })),
  ];
}

// One key press a character, each `delay` ms after the last; no pause at all when `delay` is 0.
export function typeActions(text, delay = 0) {
  const actions = [];
  for (const character of text) {
    if (delay > 0 && actions.length > 0) actions.push({ type: "pause", duration: delay });
    const value = character === "\n" ? named.Enter : character === "\t" ? named.Tab : character;
    actions.push({ type: "keyDown", value }, { type: "keyUp", value });
  }
  return actions;
}

// The dialogs other views ask the window for: the command palette.

import { useStore } from "../lib/store";
import { CommandPalette } from "../palette/CommandPalette";
import { shellStore } from "../stores/shellStore";

export function RequestDialogs({ meId }: { meId: string }) {
  const palette = useStore(shellStore, (s) => s.palette);
  return <>{palette && <CommandPalette meId={meId} />}</>;
}

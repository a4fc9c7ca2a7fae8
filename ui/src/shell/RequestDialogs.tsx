// The dialogs other views ask the window for: the command palette.

import { useStore } from "../lib/store";
import { shellStore } from "../stores/shellStore";
import { lazyPart } from "../widgets/lazyPart";

const CommandPalette = lazyPart(() => import("../palette/CommandPalette").then((m) => m.CommandPalette));

export function RequestDialogs({ meId }: { meId: string }) {
  const palette = useStore(shellStore, (s) => s.palette);
  return <>{palette && <CommandPalette meId={meId} />}</>;
}

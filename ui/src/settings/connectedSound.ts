// The speaker test's sound: the call window's own "connected" sound, once, on the chosen speaker.
// A second press starts it over rather than playing two at once, and the output is let go once
// the sound has played.

import { CallTones } from "../lib/callTones";
import { deviceChoice } from "../lib/deviceChoice";

let sounds: CallTones | null = null;

export function playConnectedSound(): void {
  sounds ??= new CallTones(() => deviceChoice.get(), true);
  sounds.play("connected", false);
}

// Whether colleagues may find a pack and add it: "shared" when on, "private" when off.

import { useText } from "../../i18n";
import { SwitchRow } from "../../widgets/SwitchRow";

export function ShareSwitch({
  shared,
  disabled,
  onChange,
}: {
  shared: boolean;
  disabled?: boolean;
  onChange: (shared: boolean) => void;
}) {
  const text = useText();
  return (
    <SwitchRow
      label={text("stickers.shareLabel")}
      note={text("stickers.shareNote")}
      on={shared}
      disabled={disabled}
      onChange={onChange}
    />
  );
}

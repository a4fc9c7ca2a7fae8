// A view that takes the chat pane's place (search, threads) until it is built: its title, the
// way back, and the unavailable state between them.

import { useText, type TextKey } from "../i18n";
import { Icon } from "../widgets/icons";
import { UnavailableState } from "../widgets/UnavailableState";

export function AreaPlaceholder({
  title,
  closeLabel,
  onClose,
}: {
  title: TextKey;
  closeLabel: TextKey;
  onClose: () => void;
}) {
  const text = useText();
  return (
    <section className="area" aria-labelledby="area-title">
      <header className="area-head">
        <button
          type="button"
          className="icon-button"
          aria-label={text(closeLabel)}
          title={text(closeLabel)}
          onClick={onClose}
        >
          <Icon name="back" />
        </button>
        <h2 id="area-title">{text(title)}</h2>
      </header>
      <UnavailableState />
    </section>
  );
}

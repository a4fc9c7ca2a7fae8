// A filter of the search panel that picks one person or one chat: a chip while set (with its
// clear mark), else a field whose offers are asked a short while after typing stops.

import { IconButton } from "../widgets/IconButton";
import { useEffect, useState } from "react";
import { useText, type TextKey } from "../i18n";

export interface PickerOffer {
  id: string;
  name: string;
}

const pickerDelayMs = 120;
const pickerMax = 8;

export function SearchPicker({
  label,
  fieldLabel,
  value,
  offersFor,
  onPick,
}: {
  label: TextKey;
  fieldLabel: TextKey;
  value: PickerOffer | null;
  offersFor: (text: string) => Promise<PickerOffer[]>;
  onPick: (offer: PickerOffer | null) => void;
}) {
  const text = useText();
  const [typed, setTyped] = useState("");
  const [open, setOpen] = useState(false);
  const [offers, setOffers] = useState<PickerOffer[] | null>(null);

  useEffect(() => {
    if (!open) return;
    let current = true;
    const timer = setTimeout(() => {
      offersFor(typed.trim())
        .then((found) => current && setOffers(found.slice(0, pickerMax)))
        .catch(() => current && setOffers([]));
    }, pickerDelayMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [typed, open, offersFor]);

  const pick = (offer: PickerOffer) => {
    onPick(offer);
    setOpen(false);
    setTyped("");
    setOffers(null);
  };

  if (value) {
    return (
      <span className="search-chip">
        <span>{text(label)}</span> <bdi>{value.name}</bdi>
        <IconButton label={text("search.clear")} onClick={() => onPick(null)}>
          ✕
        </IconButton>
      </span>
    );
  }
  return (
    <span className="search-picker">
      <span>{text(label)}</span>
      <input
        type="text"
        dir="auto"
        aria-label={text(fieldLabel)}
        placeholder={text("search.filterPlaceholder")}
        value={typed}
        onFocus={() => setOpen(true)}
        onBlur={() => setOpen(false)}
        onChange={(event) => setTyped(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter" && offers?.[0]) {
            event.preventDefault();
            pick(offers[0]);
          } else if (event.key === "Escape" && open) {
            event.preventDefault();
            setOpen(false);
          }
        }}
      />
      {open && offers !== null && (
        <ul className="search-offers" role="listbox" aria-label={text(fieldLabel)}>
          {offers.length === 0 && <li className="search-offers-none">{text("search.pickNone")}</li>}
          {offers.map((offer) => (
            <li key={offer.id} role="option" aria-selected={false}>
              <button
                type="button"
                className="link-button"
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => pick(offer)}
              >
                <bdi>{offer.name}</bdi>
              </button>
            </li>
          ))}
        </ul>
      )}
    </span>
  );
}

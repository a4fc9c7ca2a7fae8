// The people or emoji offered for what is being typed, or the note of a people search.

import { useText } from "../i18n";
import type { Offers } from "./useOffers";

export function OfferList({
  offers,
  highlight,
  onPick,
}: {
  offers: Offers;
  highlight: number;
  onPick: (index: number) => void;
}) {
  const text = useText();
  if (offers.note)
    return (
      <p className="composer-list composer-list-note" role="status">
        {text(offers.note)}
      </p>
    );
  if (offers.offers.length === 0) return null;
  return (
    <ul className="composer-list" role="listbox" aria-label={text(offers.emojiList ? "emoji.list" : "mention.list")}>
      {offers.offers.map((offer, index) => (
        <li
          key={offer.key}
          role="option"
          aria-selected={index === highlight}
          onMouseDown={(event) => {
            event.preventDefault();
            onPick(index);
          }}
        >
          {offer.label}
        </li>
      ))}
    </ul>
  );
}

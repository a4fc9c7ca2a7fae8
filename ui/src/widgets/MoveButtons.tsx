// The two buttons that move an item of an ordered list one place up or down, each off where the
// item cannot go further.
import { IconButton } from "./IconButton";

export function MoveButtons({
  index,
  count,
  upLabel,
  downLabel,
  onMove,
}: {
  index: number;
  count: number;
  upLabel: string;
  downLabel: string;
  onMove: (by: -1 | 1) => void;
}) {
  return (
    <>
      <IconButton label={upLabel} disabled={index === 0} onClick={() => onMove(-1)}>
        ↑
      </IconButton>
      <IconButton label={downLabel} disabled={index === count - 1} onClick={() => onMove(1)}>
        ↓
      </IconButton>
    </>
  );
}

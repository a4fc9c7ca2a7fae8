// Whether the pointer is over an element: stickers play while their row or tile is hovered.

import { useState } from "react";

export function useHovered() {
  const [hovered, setHovered] = useState(false);
  return { hovered, onMouseEnter: () => setHovered(true), onMouseLeave: () => setHovered(false) };
}

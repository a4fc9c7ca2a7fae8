// A blank of a given height standing for the items of a list that are not drawn. The height is set
// through the element's style object, which the page's policy allows (no style attribute in the
// markup).

import { useLayoutEffect, useRef } from "react";

export function Spacer({ px, className, as = "div" }: { px: number; className: string; as?: "div" | "li" }) {
  const ref = useRef<HTMLDivElement & HTMLLIElement>(null);
  useLayoutEffect(() => {
    ref.current?.style.setProperty("block-size", `${px}px`);
  }, [px]);
  const Tag = as;
  return <Tag className={className} ref={ref} aria-hidden="true" />;
}

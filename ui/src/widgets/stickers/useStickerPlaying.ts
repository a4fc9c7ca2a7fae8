// Whether a sticker plays: while on screen (with a 120 px margin) and either hovered or playing
// on its own (`autoplay`, unless motion is reduced).

import { useEffect, useState, type RefObject } from "react";
import { lookStore } from "../../stores/lookStore";
import { useStore } from "../../lib/store";

function systemReducesMotion(): boolean {
  return window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
}

export function useOnScreen(element: RefObject<HTMLElement | null>): boolean {
  const [onScreen, setOnScreen] = useState(false);
  useEffect(() => {
    const node = element.current;
    if (!node) return;
    if (typeof IntersectionObserver === "undefined") return setOnScreen(true);
    const watch = new IntersectionObserver((entries) => setOnScreen(entries.some((entry) => entry.isIntersecting)), {
      rootMargin: "120px",
    });
    watch.observe(node);
    return () => watch.disconnect();
  }, [element]);
  return onScreen;
}

export function useStickerPlaying(onScreen: boolean, hovered: boolean, autoplay: boolean): boolean {
  const motion = useStore(lookStore, (look) => look.motion);
  const reduced = motion === "reduced" || (motion === "system" && systemReducesMotion());
  return onScreen && (hovered || (autoplay && !reduced));
}

import { useEffect, useRef, useState, type ReactNode } from "react";
import { useText } from "../../i18n";
import { ClipPlayer, clipDecodable, clipDecodingAvailable } from "./clipPlayer";
import { loadLottie } from "./loadLottie";
import { stickerAnimation, stickerClip, stickerFileUrl } from "./stickerFiles";
import type { StickerRef } from "./stickerMessage";
import { useOnScreen, useStickerPlaying } from "./useStickerPlaying";
import "./stickers.css";

export interface StickerViewProps {
  sticker: StickerRef;
  // The side of the square it is drawn in, in CSS pixels.
  size: number;
  // Plays on its own while on screen (timeline stickers); otherwise only while hovered.
  autoplay?: boolean;
}

const noPicture = "🖼️";

// The side of a sticker in the timeline, sent or still going out.
export const timelineStickerSize = 160;

// One sticker in any of its four formats, loaded once it comes near the screen; a sticker that
// cannot be shown shows its emoji. Another sticker starts afresh.
export function StickerView(props: StickerViewProps) {
  return <StickerBox key={`${props.sticker.from}/${props.sticker.id}/${props.sticker.format}`} {...props} />;
}

function StickerBox({ sticker, size, autoplay = false }: StickerViewProps) {
  const text = useText();
  const box = useRef<HTMLSpanElement>(null);
  const onScreen = useOnScreen(box);
  const [hovered, setHovered] = useState(false);
  const playing = useStickerPlaying(onScreen, hovered, autoplay);
  const [failed, setFailed] = useState(sticker.id === "");
  const [seen, setSeen] = useState(false);
  if (onScreen && !seen) setSeen(true);

  const part = { sticker, playing, onFail: () => setFailed(true) };
  let drawn: ReactNode;
  if (failed) drawn = <span className="sticker-fallback">{sticker.emoji || noPicture}</span>;
  else if (!seen) drawn = null;
  else if (sticker.format === "lottie") drawn = <LottieSticker {...part} />;
  else if (sticker.format === "webm") drawn = <VideoSticker {...part} />;
  else if (sticker.format === "webp_anim" || sticker.from === "attachment") drawn = <AnimatedImageSticker {...part} />;
  else drawn = <img className="sticker-picture" src={stickerFileUrl(sticker)} alt="" onError={part.onFail} />;

  return (
    <span
      ref={box}
      className="sticker-view"
      role="img"
      aria-label={sticker.emoji ? text("stickers.a11y", { emoji: sticker.emoji }) : text("stickers.a11yPlain")}
      data-format={sticker.format}
      data-failed={failed || undefined}
      style={{ width: size, height: size, fontSize: size * 0.6 }}
      onPointerEnter={() => setHovered(true)}
      onPointerLeave={() => setHovered(false)}
    >
      {drawn}
    </span>
  );
}

interface PartProps {
  sticker: StickerRef;
  playing: boolean;
  onFail: () => void;
}

// The image while playing, a still copy of its first frame while not.
function AnimatedImageSticker({ sticker, playing, onFail }: PartProps) {
  const still = useRef<HTMLCanvasElement>(null);
  const [loaded, setLoaded] = useState(false);
  const src = stickerFileUrl(sticker);
  return (
    <>
      <img
        className="sticker-picture"
        src={src}
        alt=""
        hidden={!playing && loaded}
        onError={onFail}
        onLoad={(event) => {
          const image = event.currentTarget;
          const canvas = still.current;
          if (canvas && !loaded) {
            canvas.width = image.naturalWidth;
            canvas.height = image.naturalHeight;
            canvas.getContext("2d")?.drawImage(image, 0, 0);
          }
          setLoaded(true);
        }}
      />
      <canvas ref={still} className="sticker-picture" hidden={playing || !loaded} />
    </>
  );
}

function LottieSticker({ sticker, playing, onFail }: PartProps) {
  const holder = useRef<HTMLSpanElement>(null);
  const animation = useRef<{ play(): void; pause(): void; goToAndStop(at: number, frame: boolean): void } | null>(null);
  const [ready, setReady] = useState(false);

  useEffect(() => {
    let live = true;
    let made: { destroy(): void } | null = null;
    Promise.all([stickerAnimation(sticker), loadLottie()]).then(
      ([data, lottie]) => {
        if (!live) return;
        if (!data || !holder.current) return onFail();
        const player = lottie.loadAnimation({
          container: holder.current,
          renderer: "svg",
          loop: true,
          autoplay: false,
          animationData: data,
        });
        player.addEventListener("data_failed", onFail);
        player.goToAndStop(0, true);
        made = player;
        animation.current = player;
        setReady(true);
      },
      () => live && onFail(),
    );
    return () => {
      live = false;
      made?.destroy();
      animation.current = null;
    };
    // A sticker's data never changes under its id.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [sticker.id, sticker.from]);

  useEffect(() => {
    const player = animation.current;
    if (!player) return;
    if (playing) player.play();
    else player.pause();
  }, [playing, ready]);

  return <span ref={holder} className="sticker-lottie" data-ready={ready || undefined} />;
}

// The frame clip through the decoders where the view has them, else the muted looping video.
function VideoSticker({ sticker, playing, onFail }: PartProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const player = useRef<ClipPlayer | null>(null);
  const [path, setPath] = useState<"deciding" | "clip" | "video">(clipDecodingAvailable() ? "deciding" : "video");
  const [ready, setReady] = useState(false);

  useEffect(() => {
    if (path !== "deciding") return;
    let live = true;
    stickerClip(sticker)
      .then(async (clip) => {
        if (!live) return;
        if (!clip || !(await clipDecodable(clip))) return live && setPath("video");
        if (!live || !canvas.current) return;
        setPath("clip");
        player.current = new ClipPlayer(clip, canvas.current, () => live && setPath("video"));
        setReady(true);
      })
      .catch(() => live && onFail());
    return () => {
      live = false;
      player.current?.close();
      player.current = null;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [sticker.id, sticker.from]);

  useEffect(() => {
    if (playing) player.current?.play();
    else player.current?.pause();
  }, [playing, ready]);

  const video = useRef<HTMLVideoElement>(null);
  useEffect(() => {
    const element = video.current;
    if (!element) return;
    if (playing) void element.play().catch(() => undefined);
    else element.pause();
  }, [playing, path]);

  if (path === "video")
    return (
      <video
        ref={video}
        className="sticker-picture"
        src={stickerFileUrl(sticker)}
        muted
        loop
        playsInline
        preload="auto"
        onError={onFail}
      />
    );
  return <canvas ref={canvas} className="sticker-picture" data-ready={ready || undefined} />;
}

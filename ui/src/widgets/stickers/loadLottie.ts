// The vector animation player, in a chunk of its own loaded on first use. The light build has
// no expression engine, so nothing in a sticker is ever evaluated as code.

type LottiePlayer = typeof import("lottie-web/build/player/lottie_light").default;

let player: Promise<LottiePlayer> | null = null;

export function loadLottie(): Promise<LottiePlayer> {
  player ??= import("lottie-web/build/player/lottie_light").then((module) => module.default);
  player.catch(() => (player = null));
  return player;
}

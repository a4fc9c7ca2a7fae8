// The recovery key as typed: one spelling for counting and sending, whatever separators and
// letter case the person used, and the three words the set-up asks back.

export const recoveryWordCount = 12;
export const checkedWordCount = 3;

// White space, commas, full stops, semicolons and the Arabic comma all separate words.
const separators = /[\s,.;\u060C]+/u;

export function normaliseRecoveryWords(typed: string): string {
  return typed
    .toLowerCase()
    .split(separators)
    .filter((word) => word !== "")
    .join(" ");
}

export function recoveryWordsIn(typed: string): number {
  const words = normaliseRecoveryWords(typed);
  return words === "" ? 0 : words.split(" ").length;
}

// A whole number below `range`, from 32 random bits.
export type RandomBelow = (range: number) => number;

export const cryptoRandomBelow: RandomBelow = (range) => {
  const draw = new Uint32Array(1);
  crypto.getRandomValues(draw);
  return draw[0] % range;
};

// A uniform shuffle of the twelve positions; the first three, in order.
export function pickCheckPositions(randomBelow: RandomBelow = cryptoRandomBelow): number[] {
  const positions = Array.from({ length: recoveryWordCount }, (_, i) => i);
  for (let i = positions.length - 1; i > 0; i -= 1) {
    const j = randomBelow(i + 1);
    [positions[i], positions[j]] = [positions[j], positions[i]];
  }
  return positions.slice(0, checkedWordCount).sort((a, b) => a - b);
}

// A microphone's level, read through an analyser on animation frames until stopped: the voice
// recorder's meter and the settings' microphone test.

// The last 48 levels, each min(1, 4 × the root mean square of the centred samples).
export function meterLevel(samples: ArrayLike<number>): number {
  if (samples.length === 0) return 0;
  let sum = 0;
  for (let i = 0; i < samples.length; i += 1) {
    const centred = (samples[i]! - 128) / 128;
    sum += centred * centred;
  }
  return Math.min(1, 4 * Math.sqrt(sum / samples.length));
}

// Reads at most once every `everyMs`. Throws when the audio graph cannot be made; the returned
// stop cancels the reading and lets the graph go, the stream staying open.
export function readMicLevel(stream: MediaStream, onLevel: (level: number) => void, everyMs = 0): () => void {
  const audio = new AudioContext();
  let analyser: AnalyserNode;
  try {
    analyser = audio.createAnalyser();
    analyser.fftSize = 512;
    audio.createMediaStreamSource(stream).connect(analyser);
  } catch (caught) {
    void audio.close().catch(() => undefined);
    throw caught;
  }
  const samples = new Uint8Array(analyser.fftSize);
  let last = -Infinity;
  let frame = 0;
  const read = (now: number) => {
    if (now - last >= everyMs) {
      last = now;
      analyser.getByteTimeDomainData(samples);
      onLevel(meterLevel(samples));
    }
    frame = requestAnimationFrame(read);
  };
  frame = requestAnimationFrame(read);
  return () => {
    cancelAnimationFrame(frame);
    void audio.close().catch(() => undefined);
  };
}

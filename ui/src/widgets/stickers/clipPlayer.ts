// Plays a frame clip on a canvas: two decoders (picture and alpha) fed at most three frames
// ahead, each decoded pair drawn at its time and released at once, looping.

import { clipCompositor, type ClipCompositor } from "./clipCompositor";
import { clipCodec, clipLoopMs, type FrameClip } from "./frameClip";

const ahead = 3;

// WebCodecs is used in the WebKit view; elsewhere (and where it is missing) the plain video.
export function clipDecodingAvailable(): boolean {
  const agent = navigator.userAgent;
  return typeof VideoDecoder !== "undefined" && /AppleWebKit/.test(agent) && !/Chrom(e|ium)/.test(agent);
}

// Whether both decoders can be made for this clip's codec.
export async function clipDecodable(clip: FrameClip): Promise<boolean> {
  try {
    const support = await VideoDecoder.isConfigSupported({ codec: clipCodec(clip) });
    return support.supported === true;
  } catch {
    return false;
  }
}

interface Decoded {
  timestampMs: number;
  picture: VideoFrame;
  alpha: VideoFrame | null;
}

export class ClipPlayer {
  private readonly compositor: ClipCompositor;
  private readonly picture: VideoDecoder;
  private readonly alpha: VideoDecoder | null;
  private readonly pictures: VideoFrame[] = [];
  private readonly alphas: VideoFrame[] = [];
  private readonly ready: Decoded[] = [];
  private readonly loopMs: number;
  private next = 0; // the next frame to feed
  private fed: number[] = []; // timestamps of frames fed and not yet paired
  private loopStart = 0;
  private frame = 0;
  private playing = false;
  private closed = false;
  private drewFirst = false;
  private shownAt = 0; // the timestamp of the frame on the canvas
  private request = 0; // the animation frame asked for

  constructor(
    private readonly clip: FrameClip,
    canvas: HTMLCanvasElement,
    private readonly onError: (error: unknown) => void,
  ) {
    canvas.width = clip.width;
    canvas.height = clip.height;
    this.compositor = clipCompositor(canvas);
    this.loopMs = clipLoopMs(clip);
    const fail = (error: unknown) => {
      this.close();
      this.onError(error);
    };
    const config = { codec: clipCodec(clip), codedWidth: clip.width, codedHeight: clip.height };
    this.picture = new VideoDecoder({ output: (frame) => this.took(this.pictures, frame), error: fail });
    this.picture.configure(config);
    this.alpha =
      clip.frames[0]!.alpha.byteLength > 0
        ? new VideoDecoder({ output: (frame) => this.took(this.alphas, frame), error: fail })
        : null;
    this.alpha?.configure(config);
    this.feed();
  }

  play(): void {
    if (this.closed || this.playing) return;
    this.playing = true;
    this.loopStart = performance.now() - this.shownAt;
    this.request = requestAnimationFrame(this.tick);
  }

  pause(): void {
    this.playing = false;
    cancelAnimationFrame(this.request);
  }

  close(): void {
    if (this.closed) return;
    this.closed = true;
    this.pause();
    for (const decoder of [this.picture, this.alpha]) if (decoder && decoder.state !== "closed") decoder.close();
    for (const frame of [...this.pictures, ...this.alphas, ...this.ready.flatMap((d) => [d.picture, d.alpha])])
      frame?.close();
    this.pictures.length = this.alphas.length = this.ready.length = 0;
  }

  private took(queue: VideoFrame[], frame: VideoFrame): void {
    if (this.closed) return frame.close();
    queue.push(frame);
    while (this.pictures.length > 0 && (!this.alpha || this.alphas.length > 0)) {
      this.ready.push({
        timestampMs: this.fed.shift()!,
        picture: this.pictures.shift()!,
        alpha: this.alphas.shift() ?? null,
      });
    }
    if (!this.drewFirst) {
      this.drewFirst = true;
      this.show();
    }
    this.feed();
  }

  // Keeps at most three frames between the decoders and the screen.
  private feed(): void {
    while (!this.closed && this.fed.length + this.ready.length < ahead) {
      const frame = this.clip.frames[this.next]!;
      const chunk = (data: Uint8Array, key: boolean) =>
        new EncodedVideoChunk({ type: key ? "key" : "delta", timestamp: frame.timestampMs * 1000, data });
      this.picture.decode(chunk(frame.picture, frame.pictureKey));
      this.alpha?.decode(chunk(frame.alpha, frame.alphaKey));
      this.fed.push(frame.timestampMs);
      this.next = (this.next + 1) % this.clip.frames.length;
    }
  }

  // Draws the oldest decoded pair and releases it.
  private show(): void {
    const shown = this.ready.shift();
    if (!shown) return;
    this.compositor.draw(shown.picture, shown.alpha);
    this.shownAt = shown.timestampMs;
    shown.picture.close();
    shown.alpha?.close();
    this.frame = (this.frame + 1) % this.clip.frames.length;
    this.feed();
  }

  private readonly tick = (now: number) => {
    if (!this.playing || this.closed) return;
    const due = this.ready[0];
    if (due) {
      let elapsed = now - this.loopStart;
      // After the last frame the loop runs to its end before the first frame shows again.
      if (this.frame === 0) {
        if (elapsed >= this.loopMs) {
          this.loopStart += this.loopMs;
          elapsed -= this.loopMs;
        } else elapsed = -1;
      }
      if (elapsed >= due.timestampMs) this.show();
    }
    this.request = requestAnimationFrame(this.tick);
  };
}

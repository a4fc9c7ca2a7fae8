// @vitest-environment happy-dom
import { act } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { renderPage } from "../testing/renderPage";
import type { VideoState } from "./useVideoState";
import { VideoControls } from "./VideoControls";

// A video as the controls use it: the volume reads back at once, its report comes later.
const video = () => ({ volume: 1, muted: false }) as unknown as HTMLVideoElement;
const report = (v: HTMLVideoElement): VideoState => ({
  paused: true,
  at: 0,
  length: 2,
  volume: v.volume,
  muted: v.muted,
  rate: 1,
});

const slider = () => document.querySelector<HTMLInputElement>("input.viewer-volume")!;

// The slider's own arrow press: a step from the value it shows, as the engine sets it.
const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
function stepDown(input: HTMLInputElement) {
  act(() => {
    setValue.call(input, (Number(input.value) - 0.05).toFixed(2));
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

let page: ReturnType<typeof renderPage> | null = null;
afterEach(() => {
  page?.unmount();
  page = null;
});

describe("the video's volume slider", () => {
  it("keeps each step the person takes while the video's reports lag behind", () => {
    const v = video();
    const draw = (state: VideoState) => (
      <VideoControls video={v} state={state} fullScreen={false} onFullScreen={() => {}} />
    );
    const first = report(v);
    page = renderPage(draw(first));

    stepDown(slider());
    stepDown(slider());
    expect(v.volume).toBe(0.9);
    expect(slider().value).toBe("0.9");

    // The report of the first step arrives after the second.
    page.rerender(draw({ ...first, volume: 0.95 }));
    expect(slider().value).toBe("0.9");
    page.rerender(draw(report(v)));
    expect(slider().value).toBe("0.9");

    // Muted from elsewhere, the slider follows the video again.
    v.muted = true;
    page.rerender(draw(report(v)));
    expect(slider().value).toBe("0");
  });
});

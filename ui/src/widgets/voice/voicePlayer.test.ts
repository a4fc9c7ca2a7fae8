// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyChatEvent, resetChat } from "../../stores/chatStore";
import { cycleRate, positionOf, seekTrack, stopVoice, toggleTrack, trackOf, voicePlayer } from "./voicePlayer";
import { voiceNote } from "./voiceNote.fixture";

// The page reads each track's bytes itself, then plays them.
const played = () => vi.waitFor(() => expect(HTMLMediaElement.prototype.play).toHaveBeenCalled());

describe("the voice player", () => {
  beforeEach(() => {
    vi.stubGlobal("fetch", () =>
      Promise.resolve(new Response(new Uint8Array(8), { headers: { "Content-Type": "audio/mp4" } })),
    );
    vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(function (this: HTMLMediaElement) {
      this.dispatchEvent(new Event("play"));
      return Promise.resolve();
    });
    vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(function (this: HTMLMediaElement) {
      this.dispatchEvent(new Event("pause"));
    });
  });
  afterEach(() => {
    stopVoice();
    resetChat();
    localStorage.clear();
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  it("remembers where a track was left when another starts, and goes back there", () => {
    const [first, second] = [trackOf(voiceNote(1))!, trackOf(voiceNote(2))!];
    toggleTrack(first);
    seekTrack(first, 1500);
    toggleTrack(second);
    expect(voicePlayer.get().track?.attachmentId).toBe("a2");
    expect(positionOf("a1")).toBe(1500);
    toggleTrack(first);
    expect(voicePlayer.get()).toMatchObject({ track: { attachmentId: "a1" }, at: 1500 });
  });

  it("only remembers a seek on a track that is not playing", () => {
    toggleTrack(trackOf(voiceNote(1))!);
    seekTrack(trackOf(voiceNote(2))!, 900);
    expect(voicePlayer.get().track?.attachmentId).toBe("a1");
    expect(positionOf("a2")).toBe(900);
  });

  it("plays the chat's next voice note when one ends, and empties after the last", async () => {
    applyChatEvent({
      kind: "messages",
      conversation_id: "c1",
      messages: [voiceNote(1), { ...voiceNote(2), kind: "text" }, voiceNote(3)],
      reset: true,
      has_more_before: false,
      has_more_after: false,
    } as never);
    toggleTrack(trackOf(voiceNote(1))!);
    await played();
    // The page's one audio element is the one `play` was called on.
    const ended = () => {
      const element = (HTMLMediaElement.prototype.play as unknown as { mock: { contexts: HTMLMediaElement[] } }).mock
        .contexts[0]!;
      element.dispatchEvent(new Event("ended"));
    };
    ended();
    expect(voicePlayer.get()).toMatchObject({ track: { attachmentId: "a3" }, at: 0 });
    ended();
    expect(voicePlayer.get().track).toBeNull();
  });

  it("marks the track failed when its bytes cannot be read, and plays nothing", async () => {
    vi.stubGlobal("fetch", () => Promise.resolve(new Response(null, { status: 404 })));
    toggleTrack(trackOf(voiceNote(1))!);
    await vi.waitFor(() => expect(voicePlayer.get().failed).toBe("a1"));
    expect(voicePlayer.get().playing).toBe(false);
    expect(HTMLMediaElement.prototype.play).not.toHaveBeenCalled();
  });

  it("plays a track once its bytes are in, a second press meanwhile changing nothing", async () => {
    let answer: (response: Response) => void = () => undefined;
    vi.stubGlobal("fetch", () => new Promise<Response>((resolve) => (answer = resolve)));
    const track = trackOf(voiceNote(1))!;
    toggleTrack(track);
    toggleTrack(track);
    expect(HTMLMediaElement.prototype.play).not.toHaveBeenCalled();
    answer(new Response(new Uint8Array(8)));
    await played();
    expect(HTMLMediaElement.prototype.play).toHaveBeenCalledOnce();
    expect(voicePlayer.get()).toMatchObject({ track: { attachmentId: "a1" }, playing: true, failed: null });
  });

  it("cycles the speed and keeps it", () => {
    cycleRate();
    expect(voicePlayer.get().rate).toBe(1.5);
    expect(localStorage.getItem("qz.voiceSpeed")).toBe("1.5");
    cycleRate();
    cycleRate();
    expect(voicePlayer.get().rate).toBe(1);
  });
});

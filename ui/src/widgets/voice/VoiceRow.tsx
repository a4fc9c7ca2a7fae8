// A voice note inside its bubble: play or pause, 40 bars, a seek slider, the time and the speed.

import { useEffect, useRef, useState } from "react";
import { formatDuration, useText } from "../../i18n";
import { useStore } from "../../lib/store";
import type { Attachment, Message } from "../../stores/chatRecords";
import { badFileText } from "../../lib/media.rules";
import { barCount, barHeight, playedBars } from "./voice.rules";
import { cycleRate, positionOf, seekTrack, toggleTrack, trackOf, voicePlayer } from "./voicePlayer";
import { waveformOf } from "./waveformCache";
import "./voice.css";

const clock = (ms: number) => formatDuration(Math.floor(ms / 1000));

function useWaveform(row: React.RefObject<HTMLElement | null>, attachmentId: string, ready: boolean) {
  const [bars, setBars] = useState<number[] | null>(null);
  useEffect(() => {
    const element = row.current;
    if (!ready || !element || typeof IntersectionObserver === "undefined") return;
    let live = true;
    const watch = new IntersectionObserver((entries) => {
      if (!entries.some((entry) => entry.isIntersecting)) return;
      watch.disconnect();
      waveformOf(attachmentId).then(
        (made) => live && setBars(made),
        () => undefined,
      );
    });
    watch.observe(element);
    return () => {
      live = false;
      watch.disconnect();
    };
  }, [row, attachmentId, ready]);
  return bars;
}

export function VoiceRow({ message, item }: { message: Message; item: Attachment }) {
  const text = useText();
  const row = useRef<HTMLDivElement>(null);
  const ready = item.status === "ready";
  const track = trackOf(message);
  const current = useStore(voicePlayer, (state) => state.track?.attachmentId === item.id);
  const playing = useStore(voicePlayer, (state) => current && state.playing);
  const failed = useStore(voicePlayer, (state) => state.failed === item.id);
  const rate = useStore(voicePlayer, (state) => state.rate);
  useStore(voicePlayer, (state) => (current ? state.at : state));
  const at = positionOf(item.id);
  const bars = useWaveform(row, item.id, ready);
  const length = item.duration_ms ?? 0;
  const bad = badFileText(item);
  if (bad) return <p className="bubble-note">{text(bad)}</p>;
  const played = playedBars(length > 0 ? at / length : 0);
  const positioned = current || at > 0;
  return (
    <div className="voice-row" ref={row} data-attachment-id={item.id}>
      <button
        type="button"
        className="voice-play"
        disabled={!ready || !track}
        aria-label={text(playing ? "voice.pause" : "voice.play")}
        onClick={() => track && toggleTrack(track)}
      >
        {playing ? "❚❚" : "▶"}
      </button>
      <div className="voice-bars" aria-hidden="true">
        {Array.from({ length: barCount }, (_, index) => (
          <span
            key={index}
            className={index < played ? "voice-bar voice-bar-played" : "voice-bar"}
            style={{ blockSize: bars ? barHeight(bars[index] ?? 0) : barHeight(0.3) }}
          />
        ))}
      </div>
      <input
        type="range"
        className="voice-seek"
        min={0}
        max={Math.max(length, 1)}
        step={100}
        value={Math.min(at, length)}
        disabled={!ready || !track}
        aria-label={text("voice.position")}
        onChange={(event) => track && seekTrack(track, Number(event.target.value))}
      />
      <span className="voice-time">
        {failed
          ? text("voice.failed")
          : !ready
            ? text("file.checking")
            : positioned
              ? `${clock(at)} / ${clock(length)}`
              : clock(length)}
      </span>
      <button type="button" className="voice-speed" aria-label={text("voice.speed")} onClick={cycleRate}>
        {`${rate}x`}
      </button>
    </div>
  );
}

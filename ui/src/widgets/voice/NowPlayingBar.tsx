// The bar above the timeline while the voice player holds a track.

import { formatDuration, useText } from "../../i18n";
import { useStore } from "../../lib/store";
import { chatName } from "../../stores/chatReads";
import { chatStore, openChat } from "../../stores/chatStore";
import { requestJump } from "../../stores/jumpRequests";
import { cycleRate, stopVoice, toggleTrack, voicePlayer } from "./voicePlayer";
import "./voice.css";

const clock = (ms: number) => formatDuration(Math.floor(ms / 1000));

export function NowPlayingBar({ chatId }: { chatId: string }) {
  const text = useText();
  const { track, playing, at, rate } = useStore(voicePlayer);
  const summary = useStore(chatStore, (state) => (track ? state.conversations.get(track.chatId) : undefined));
  if (!track) return null;
  const share = track.lengthMs > 0 ? Math.min(1, at / track.lengthMs) : 0;
  return (
    <div className="np" role="region" aria-label={text("voice.nowPlaying")}>
      <button
        type="button"
        className="np-title"
        onClick={() => (track.chatId === chatId ? requestJump(chatId, track.seq) : void openChat(track.chatId))}
      >
        <bdi>{summary ? chatName(summary, text) : text("voice.note")}</bdi>
      </button>
      <span className="np-time">{`${clock(at)} / ${clock(track.lengthMs)}`}</span>
      <button
        type="button"
        aria-label={text(playing ? "voice.pause" : "voice.play")}
        onClick={() => toggleTrack(track)}
      >
        {playing ? "❚❚" : "▶"}
      </button>
      <button type="button" aria-label={text("voice.speed")} onClick={cycleRate}>
        {`${rate}x`}
      </button>
      <button type="button" aria-label={text("voice.stop")} onClick={stopVoice}>
        ■
      </button>
      <span className="np-line" style={{ inlineSize: `${share * 100}%` }} />
    </div>
  );
}

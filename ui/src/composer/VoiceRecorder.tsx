// Recording a voice note in the composer: the microphone, the recorder, the level meter, the
// typing signal, and the send when it is stopped or reaches the longest allowed note.

import { useCallback, useEffect, useRef, useState } from "react";
import { chatApi, filesApi, sendOptions } from "../commands";
import { showFailure } from "../stores/toastStore";
import { formatDuration, t, useText } from "../i18n";
import { audioCapture, deviceChoice } from "../lib/deviceChoice";
import { useStore } from "../lib/store";
import type { ConversationSummary } from "../stores/chatRecords";
import { limitsStore } from "../stores/limitsStore";
import { pauseVoice } from "../widgets/voice/voicePlayer";
import { showToast } from "../stores/toastStore";
import { readMicLevel } from "../lib/micLevel";
import { micFailure, voiceFileName, voiceFormat } from "./voiceFormat.rules";

const sliceMs = 1000;
const clockMs = 200;
const levelMs = 80;
const typingMs = 4000;
const meterBars = 48;

interface Session {
  stream: MediaStream;
  recorder: MediaRecorder;
  chunks: Blob[];
  startedAt: number;
  timers: ReturnType<typeof setInterval>[];
  stopMeter: (() => void) | null;
}

export interface VoiceRecording {
  active: boolean;
  elapsedMs: number;
  levels: readonly number[];
  start: () => Promise<void>;
  send: () => void;
  cancel: () => void;
}

export function useVoiceRecording(
  chat: Pick<ConversationSummary, "id" | "kind">,
  replyToId: string | null,
  quote: string | null,
): VoiceRecording {
  const [active, setActive] = useState(false);
  const [elapsedMs, setElapsed] = useState(0);
  const [levels, setLevels] = useState<readonly number[]>([]);
  const session = useRef<Session | null>(null);
  const reply = useRef({ replyToId, quote });
  reply.current = { replyToId, quote };
  const signals = chat.kind !== "saved";

  const stop = useCallback(
    (andSend: boolean, capped = false) => {
      const current = session.current;
      if (!current) return;
      session.current = null;
      setActive(false);
      setLevels([]);
      current.timers.forEach(clearInterval);
      current.stopMeter?.();
      if (signals) void chatApi.typing(chat.id, "cancel").catch(() => undefined);
      const finish = () => {
        current.stream.getTracks().forEach((track) => track.stop());
        if (!andSend) return;
        void sendNote(chat.id, current, reply.current, capped);
      };
      if (current.recorder.state === "inactive") finish();
      else {
        current.recorder.addEventListener("stop", finish, { once: true });
        current.recorder.stop();
      }
    },
    [chat.id, signals],
  );

  const start = useCallback(async () => {
    if (session.current) return;
    pauseVoice();
    let stream: MediaStream;
    try {
      if (typeof MediaRecorder === "undefined" || !navigator.mediaDevices) throw new TypeError("no recorder");
      stream = await navigator.mediaDevices.getUserMedia({ audio: audioCapture(deviceChoice.get()) });
    } catch (caught) {
      showToast("error", t(micFailure(caught)));
      return;
    }
    const limits = limitsStore.get().limits;
    const format = voiceFormat((type) => MediaRecorder.isTypeSupported(type), limits.voice_types);
    let recorder: MediaRecorder;
    try {
      recorder = new MediaRecorder(stream, format ? { mimeType: format } : undefined);
    } catch {
      stream.getTracks().forEach((track) => track.stop());
      showToast("error", t("composer.recorderFailed"));
      return;
    }
    const current: Session = { stream, recorder, chunks: [], startedAt: Date.now(), timers: [], stopMeter: null };
    session.current = current;
    recorder.addEventListener("dataavailable", (event) => {
      if (event.data.size > 0) current.chunks.push(event.data);
    });
    recorder.addEventListener("error", () => {
      if (session.current === current) {
        stop(false);
        showToast("error", t("composer.recorderFailed"));
      }
    });
    recorder.start(sliceMs);
    setActive(true);
    setElapsed(0);
    current.timers.push(
      setInterval(() => {
        const elapsed = Date.now() - current.startedAt;
        setElapsed(elapsed);
        if (elapsed >= limits.max_voice_ms) stop(true, true);
      }, clockMs),
    );
    if (signals) {
      void chatApi.typing(chat.id, "recording_voice").catch(() => undefined);
      current.timers.push(
        setInterval(() => void chatApi.typing(chat.id, "recording_voice").catch(() => undefined), typingMs),
      );
    }
    try {
      current.stopMeter = readMicLevel(
        stream,
        (level) => setLevels((shown) => [...shown, level].slice(-meterBars)),
        levelMs,
      );
    } catch {
      // The meter is a nicety: the note records without it.
    }
  }, [chat.id, signals, stop]);

  // Escape anywhere cancels; the recording ends with the chat.
  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") stop(false);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [active, stop]);
  useEffect(() => () => stop(false), [stop]);

  return { active, elapsedMs, levels, start, send: () => stop(true), cancel: () => stop(false) };
}

async function sendNote(
  chatId: string,
  session: Session,
  reply: { replyToId: string | null; quote: string | null },
  capped: boolean,
): Promise<void> {
  const limits = limitsStore.get().limits;
  const duration = Math.min(Date.now() - session.startedAt, limits.max_voice_ms);
  if (duration < limits.min_voice_ms || session.chunks.length === 0) {
    showToast("error", t("composer.voiceTooShort"));
    return;
  }
  const type = session.recorder.mimeType || session.chunks[0]!.type;
  const bytes = await new Blob(session.chunks, { type }).arrayBuffer();
  try {
    const staged = await filesApi.stageBytes(voiceFileName(type), bytes, "voice");
    await chatApi.sendVoice(
      chatId,
      crypto.randomUUID(),
      staged.token,
      duration,
      sendOptions(reply.replyToId, reply.quote),
    );
    if (capped) showToast("ok", t("composer.voiceLimit"));
  } catch (caught) {
    showFailure(caught);
  }
}

export function VoiceRecorder({ recording }: { recording: VoiceRecording }) {
  const text = useText();
  useStore(limitsStore);
  return (
    <div className="composer-recording" role="group" aria-label={text("composer.recording")}>
      <span className="composer-recording-time">{formatDuration(Math.floor(recording.elapsedMs / 1000))}</span>
      <span className="composer-meter" aria-hidden="true">
        {recording.levels.map((level, index) => (
          <span key={index} className="composer-meter-bar" style={{ blockSize: Math.max(3, 24 * level) }} />
        ))}
      </span>
      <button type="button" onClick={recording.cancel}>
        {text("composer.cancelRecording")}
      </button>
      <button type="button" className="composer-voice-send" onClick={recording.send}>
        {text("composer.sendVoice")}
      </button>
    </div>
  );
}

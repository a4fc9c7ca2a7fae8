// A voice message of chat "c1" for the voice tests: seq n carries attachment "a{n}" of 4 s.

import type { Message } from "../../stores/chatRecords";

export const voiceNote = (seq: number, fields: Partial<Message> = {}, status = "ready"): Message => ({
  id: `m${seq}`,
  conversation_id: "c1",
  seq,
  sender_id: "u",
  client_msg_id: null,
  kind: "voice",
  body: null,
  thread_root_id: null,
  attachments: [
    {
      id: `a${seq}`,
      kind: "voice",
      filename: "voice.m4a",
      content_type: "audio/mp4",
      size_bytes: 10,
      duration_ms: 4000,
      status,
      encrypted: false,
      has_thumb: false,
      width: null,
      height: null,
    },
  ],
  ...fields,
});

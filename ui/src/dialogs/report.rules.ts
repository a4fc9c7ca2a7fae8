// The report draft and the messages its preview answers.

import type { ReportDraft, ReportReason, Uuid } from "../commands";
import type { ReportRequest } from "../stores/dialogStore";

export const reportReasons: readonly ReportReason[] = [
  "spam",
  "harassment",
  "hate",
  "violence",
  "sexual",
  "child_safety",
  "illegal",
  "other",
];

export const reportCommentMax = 1000;

// A reported message names no person; the comment is trimmed, and none when empty.
export function reportDraft(
  request: ReportRequest,
  reason: ReportReason,
  comment: string,
  block: boolean,
): ReportDraft {
  const trimmed = comment.trim();
  return {
    conversation_id: request.conversationId,
    message_id: request.messageId,
    user_id: request.messageId ? null : request.userId,
    reason,
    comment: trimmed === "" ? null : trimmed,
    block,
  };
}

export interface PreviewMessage {
  id: Uuid;
  body: string;
  files: number;
}

// What the preview answered, read defensively: anything but a list reads as no messages.
export function readPreview(answer: unknown): PreviewMessage[] {
  if (!Array.isArray(answer)) return [];
  return answer.flatMap((item) => {
    if (typeof item !== "object" || item === null) return [];
    const record = item as Record<string, unknown>;
    if (typeof record.id !== "string") return [];
    const list = Array.isArray(record.attachments) ? record.attachments.length : 0;
    const files = list > 0 ? list : record.attachment ? 1 : 0;
    return [{ id: record.id, body: typeof record.body === "string" ? record.body : "", files }];
  });
}

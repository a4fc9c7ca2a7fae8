// @vitest-environment happy-dom
import { afterEach, expect, it, vi } from "vitest";
import type { Attachment } from "../../stores/chatRecords";
import { applyChatEvent, resetChat } from "../../stores/chatStore";
import { installFakeNative, settle } from "../../testing/fakeNative";
import { goldenEvent } from "../../testing/goldenEvents";
import { renderPage } from "../../testing/renderPage";
import { ScheduledList } from "./ScheduledList";

afterEach(() => {
  resetChat();
  vi.unstubAllGlobals();
});

const file = (filename: string, content_type: string): Attachment => ({
  id: "dddddddd-0000-4000-8000-000000000001",
  kind: "file",
  filename,
  content_type,
  size_bytes: 2048,
  duration_ms: null,
  status: "ready",
  encrypted: false,
  has_thumb: false,
  width: null,
  height: null,
});

it.each([
  ["a document by its name", file("plan.pdf", "application/pdf"), "plan.pdf"],
  ["a photo as a photo", file("cat.jpg", "image/jpeg"), "Photo"],
])("a scheduled message with one file shows %s", async (_what, attachment, shownText) => {
  installFakeNative();
  const scheduled = goldenEvent("scheduled");
  const item = { ...scheduled.items[0]!, kind: "file", body: null, attachments: [attachment] };
  applyChatEvent({ ...scheduled, items: [item] });
  const page = renderPage(<ScheduledList chatId={scheduled.conversation_id} saved={false} onClose={() => undefined} />);
  await settle();
  expect(page.html()).toContain(shownText);
  page.unmount();
});

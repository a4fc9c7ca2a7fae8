import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeNative, settle } from "../testing/fakeNative";
import { toastStore } from "../stores/toastStore";
import { chatActions } from "./chatActions";
import { newFolderDef } from "../folders/folderEditor.rules";

afterEach(() => {
  vi.unstubAllGlobals();
  toastStore.set({ toasts: [] });
});

const shown = () => toastStore.get().toasts.map((toast) => [toast.tone, toast.text]);

describe("row menu commands and their notices", () => {
  const cases: Array<[string, string, () => Promise<void>, unknown, Array<[string, string]>]> = [
    [
      "a folder command not built yet says so",
      "folder_update",
      () => chatActions.updateFolder("f", newFolderDef()),
      { code: "client.unavailable", request_id: null },
      [["error", "This isn't available in this version of the app yet."]],
    ],
    [
      "a code with a text shows that text",
      "chat_set_pins",
      () => chatActions.setPins(null, ["a"]),
      { code: "settings.too_many_pinned", request_id: null },
      [["error", "You can pin up to 10 chats here."]],
    ],
    [
      "a failed pin order says it is back",
      "chat_set_pins",
      () => chatActions.setPins(null, ["a"]),
      { code: "server.weird", request_id: null },
      [["error", "Couldn't save the new order. It is back as it was."]],
    ],
    ["muting says so", "chat_change_settings", () => chatActions.mute("c", true), null, [["ok", "Chat muted"]]],
    [
      "a failed archive names the general failure",
      "chat_archive",
      () => chatActions.archive("c", true),
      { code: "nope", request_id: null },
      [["error", "Couldn't change this chat. Try again."]],
    ],
  ];
  it.each(cases)("%s", async (_, command, run, failure, toasts) => {
    const native = installFakeNative();
    if (failure) native.fail(command, failure);
    await run();
    await settle();
    expect(shown()).toEqual(toasts);
  });

  it("mutes_until_the_far_future_and_unmutes_with_null", async () => {
    const native = installFakeNative();
    await chatActions.mute("c", true);
    await chatActions.mute("c", false);
    expect(native.argsOf("chat_change_settings").map((a) => a.change)).toEqual([
      { kind: "mute", until: "9999-12-31T23:59:59Z" },
      { kind: "mute", until: null },
    ]);
  });
});

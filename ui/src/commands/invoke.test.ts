import { afterEach, describe, expect, it, vi } from "vitest";
import { CommandError, asCommandError } from "./errors";
import { installShell } from "./fakeShell";
import { invokeCommand } from "./invoke";

afterEach(() => vi.unstubAllGlobals());

describe("invokeCommand", () => {
  it.each([
    ["a record", { version: "1.0", platform: "linux" }],
    ["null", null],
    ["false", false],
    ["a text", "id-1"],
    ["a list", [1, 2]],
  ])("resolves with %s as the native side gave it", async (_name, answer) => {
    const shell = installShell({ invoke: () => Promise.resolve(answer) });
    await expect(invokeCommand("app_info")).resolves.toEqual(answer);
    expect(shell.invoke).toHaveBeenCalledWith("app_info", {});
  });

  it("sends the argument object unchanged and no options unless given", async () => {
    const shell = installShell();
    await invokeCommand("chat_open", { conversationId: "c1" });
    expect(shell.invoke.mock.calls[0]).toEqual(["chat_open", { conversationId: "c1" }]);
  });

  const ipc = { code: "client.ipc", requestId: null };
  it.each<[string, unknown, { code: string; requestId: string | null }]>([
    [
      "a native error record",
      { code: "network.offline", request_id: null },
      { code: "network.offline", requestId: null },
    ],
    [
      "a record with a request id",
      { code: "server.internal", request_id: "req-7" },
      { code: "server.internal", requestId: "req-7" },
    ],
    ["a record without request_id", { code: "client.wrong_state" }, { code: "client.wrong_state", requestId: null }],
    ["a request id that is not a text", { code: "auth.bad", request_id: 5 }, { code: "auth.bad", requestId: null }],
    ["the shell's unknown-name text", "Command chat_sendx not found", ipc],
    ["the shell's decoding text", "invalid args `conversationId` for command `chat_send`: x", ipc],
    ["a number", 42, ipc],
    ["a numeric code", { code: 7, request_id: "req-1" }, ipc],
    ["an empty code", { code: "" }, ipc],
    ["null", null, ipc],
    ["undefined", undefined, ipc],
    ["a list", [{ code: "network.offline" }], ipc],
    ["a thrown Error", new Error("network.offline"), ipc],
  ])("maps a rejection with %s", async (_name, rejection, { code, requestId }) => {
    installShell({ invoke: () => Promise.reject(rejection) });
    const error = await invokeCommand("chat_open", { conversationId: "c1" }).catch((e) => e);
    expect(error).toBeInstanceOf(CommandError);
    expect(error).toBeInstanceOf(Error);
    expect(error).toMatchObject({ name: "CommandError", message: code, code, requestId });
  });

  it("turns an invoke that throws at once into a CommandError", async () => {
    installShell({
      invoke: () => {
        throw new TypeError("not callable");
      },
    });
    await expect(invokeCommand("app_info")).rejects.toMatchObject({ code: "client.ipc" });
  });

  it("fails with client.ipc when the page runs without the shell", async () => {
    const error = await invokeCommand("app_info").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(CommandError);
    expect(error).toMatchObject({ code: "client.ipc", requestId: null });
  });
});

describe("asCommandError", () => {
  it("keeps a caught CommandError as it is", () => {
    const caught = new CommandError("network.offline", "req-1");
    expect(asCommandError(caught)).toBe(caught);
  });

  it.each([
    ["a TypeError", new TypeError("x")],
    ["a record that looks native", { code: "network.offline", request_id: null }],
    ["a text", "boom"],
  ])("turns %s into client.ipc", (_name, caught) => {
    expect(asCommandError(caught)).toMatchObject({ code: "client.ipc", requestId: null });
  });
});

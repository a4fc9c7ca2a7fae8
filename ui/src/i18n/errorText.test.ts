import { describe, expect, it } from "vitest";
import { errorText, errorTextKey, onLinux } from "./errorText";

describe("errorTextKey", () => {
  it.each([
    ["client.storage", true, "error.client.storage.linux"],
    ["client.storage", false, "error.client.storage"],
    ["network.offline", true, "error.network.offline"],
    ["client.ipc", true, "error.generic"],
    ["client.unavailable", true, "error.client.unavailable"],
    ["client.unknown", false, "error.generic"],
    ["no.such_code", true, "error.generic"],
    ["", true, "error.generic"],
  ])("%s on Linux %s reads %s", (code, linux, key) => {
    expect(errorTextKey(code, linux)).toBe(key);
  });

  it("gives the generic text for a code the page made itself", () => {
    expect(errorText("client.ipc", "en")).toBe("Something went wrong. Try again.");
  });

  it.each([
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", true],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15", false],
    ["Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36", false],
  ])("knows Linux from %s", (agent, linux) => {
    expect(onLinux(agent)).toBe(linux);
  });
});

import { describe, expect, it } from "vitest";
import { noticeLook } from "./errorNotice.rules";

describe("noticeLook", () => {
  it.each([
    ["network.offline", undefined, { tone: "info", title: "signIn.offlineTitle", icon: "offline" }],
    ["network.timeout", "lock", { tone: "info", title: "signIn.offlineTitle", icon: "offline" }],
    ["auth.account_locked", undefined, { tone: "warning", title: "signIn.lockedTitle", icon: "lock" }],
    ["auth.invalid_credentials", undefined, { tone: "danger", title: null, icon: "alert" }],
    ["file.too_large", "info", { tone: "danger", title: null, icon: "info" }],
  ] as const)("%s", (code, icon, look) => {
    expect(noticeLook(code, icon)).toEqual(look);
  });
});

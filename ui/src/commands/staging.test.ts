import { afterEach, describe, expect, it, vi } from "vitest";
import { filesApi } from "./api/filesApi";
import { installShell } from "./fakeShell";
import { stagingHeaders } from "./staging";

afterEach(() => vi.unstubAllGlobals());

describe("stagingHeaders", () => {
  it.each([
    ["plain ASCII", "notes.txt", "notes.txt"],
    ["a space", "my file.png", "my%20file.png"],
    ["a non-ASCII letter and a space", "résumé 1.pdf", "r%C3%A9sum%C3%A9%201.pdf"],
    ["Arabic", "صورة.jpg", "%D8%B5%D9%88%D8%B1%D8%A9.jpg"],
    ["an emoji", "😀.png", "%F0%9F%98%80.png"],
    ["the marks left as they are", "a-_.!~*'()z", "a-_.!~*'()z"],
    ["reserved characters", "a/b?c#d&e=f+g%h", "a%2Fb%3Fc%23d%26e%3Df%2Bg%25h"],
    ["a header-breaking newline", "a\r\nb", "a%0D%0Ab"],
    ["a lone surrogate", "a\uD800b", "a%EF%BF%BDb"],
  ])("encodes %s in x-qz-name", (_name, fileName, encoded) => {
    expect(stagingHeaders(fileName, "file")).toEqual({ "x-qz-name": encoded, "x-qz-kind": "file" });
  });
});

describe("filesApi.stageBytes", () => {
  const staged = {
    token: "t1",
    name: "a b.png",
    size: 3,
    content_type: "image/png",
    preview: true,
  };

  it("sends the bytes themselves as the body, with name and kind headers", async () => {
    const shell = installShell({ invoke: () => Promise.resolve(staged) });
    const bytes = new Uint8Array([1, 2, 3]);
    await expect(filesApi.stageBytes("a b.png", bytes)).resolves.toEqual(staged);
    const [name, body, options] = shell.invoke.mock.calls[0];
    expect(name).toBe("files_stage_bytes");
    expect(body).toBe(bytes);
    expect(options).toEqual({ headers: { "x-qz-name": "a%20b.png", "x-qz-kind": "file" } });
  });

  it("marks a recorded voice message by its kind", async () => {
    const shell = installShell();
    await filesApi.stageBytes("voice.m4a", new ArrayBuffer(4), "voice");
    expect(shell.invoke.mock.calls[0][2]).toEqual({
      headers: { "x-qz-name": "voice.m4a", "x-qz-kind": "voice" },
    });
  });

  it("reports the staging limits' codes as CommandError", async () => {
    installShell({ invoke: () => Promise.reject({ code: "file.too_large", request_id: null }) });
    await expect(filesApi.stageBytes("big.bin", new Uint8Array(1))).rejects.toMatchObject({
      name: "CommandError",
      code: "file.too_large",
    });
  });
});

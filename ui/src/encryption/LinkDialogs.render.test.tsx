// @vitest-environment happy-dom
import { act, StrictMode, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { LanguageProvider } from "../i18n/LanguageProvider";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeNative, settle, type FakeNative } from "../testing/fakeNative";
import { renderPage } from "../testing/renderPage";
import { LinkDeviceDialog } from "./LinkDeviceDialog";
import { LinkThisComputerDialog } from "./LinkThisComputerDialog";

let native: FakeNative;
let page: ReturnType<typeof renderPage> | null = null;
// Roots drawn by `drawStrict` still there at the end of a test.
const strictRoots = new Set<() => Promise<void>>();

// Drawn under strict mode at the root, as the page's own start draws it, where effects mount a
// second time at once.
async function drawStrict(node: () => ReactNode) {
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  const draw = () =>
    root.render(
      <StrictMode>
        <LanguageProvider>{node()}</LanguageProvider>
      </StrictMode>,
    );
  await act(async () => draw());
  const unmount = async () => {
    if (!strictRoots.delete(unmount)) return;
    await act(async () => root.unmount());
    host.remove();
  };
  strictRoots.add(unmount);
  return { rerender: () => act(async () => draw()), unmount };
}

beforeEach(() => {
  vi.useFakeTimers();
  native = installFakeNative();
});
afterEach(async () => {
  for (const unmount of [...strictRoots]) await unmount();
  page?.unmount();
  page = null;
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const flush = () => act(() => settle());
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms).then(() => undefined));
const count = (name: string) => native.argsOf(name).length;

describe("the link-this-computer dialog", () => {
  it("begins one link for its code under strict mode and re-renders, shows it as selectable text, and cancels it on close", async () => {
    native.answer("e2e_link_begin", { link_id: "l1", code: "123456", expires_at: "2026-12-31T08:00:00Z" });
    native.answer("e2e_link_step", "waiting");
    native.answer("e2e_link_cancel", false);
    const strict = await drawStrict(() => (
      <LinkThisComputerDialog onClose={() => undefined} onLinked={() => undefined} />
    ));
    const code = () => document.querySelector(".e2e-link-code");
    await strict.rerender();
    await strict.rerender();
    await wait(3000);
    expect(count("e2e_link_begin")).toBe(1);
    expect(count("e2e_link_cancel")).toBe(0);
    expect(count("e2e_link_step")).toBe(3);

    // One plain text element with the digits, left to right, never translated.
    const shown = code()!;
    expect(shown.children).toHaveLength(0);
    expect(shown.textContent).toBe("123 456");
    expect(shown.getAttribute("dir")).toBe("ltr");
    expect(shown.getAttribute("translate")).toBe("no");
    expect(shown.hasAttribute("data-selectable")).toBe(true);

    await strict.unmount();
    await flush();
    expect(count("e2e_link_cancel")).toBe(1);
    await wait(5000);
    expect(count("e2e_link_step")).toBe(3);
  });

  it("holds the place of the code until it comes, announced politely", async () => {
    const begin = native.hold("e2e_link_begin");
    page = renderPage(<LinkThisComputerDialog onClose={() => undefined} onLinked={() => undefined} />);
    const code = document.querySelector(".e2e-link-code")!;
    expect(code.textContent).toBe("··· ···");
    expect(code.getAttribute("aria-live")).toBe("polite");
    begin.resolve({ link_id: "l1", code: "654321", expires_at: "" });
    await flush();
    expect(code.textContent).toBe("654 321");
  });

  it("shows the moving history with its count and skips the rest", async () => {
    native.answer("e2e_link_begin", { link_id: "l1", code: "123456", expires_at: "" });
    native.answer("e2e_link_step", "moving");
    native.answer("e2e_link_moved", { done: 12, total: 30 });
    native.answer("e2e_link_cancel", true);
    const linked = vi.fn();
    page = renderPage(<LinkThisComputerDialog onClose={() => undefined} onLinked={linked} />);
    await flush();
    await wait(1000);
    expect(document.querySelector(".e2e-link-code")).toBeNull();
    const bar = document.querySelector("progress")!;
    expect([bar.max, bar.value]).toEqual([30, 12]);
    expect(document.querySelector(".e2e-link-count")?.textContent).toBe("12 of 30 messages");
    const buttons = [...document.querySelectorAll("dialog button")];
    expect(buttons.map((b) => b.textContent)).toEqual(["Skip the rest"]);
    act(() => (buttons[0] as HTMLButtonElement).click());
    await flush();
    expect(count("e2e_link_cancel")).toBe(1);
    expect(linked).toHaveBeenCalledTimes(1);
  });
});

describe("the link-a-device dialog", () => {
  it("lists the waiting devices with their icons, keeps the code to six digits and approves", async () => {
    native.answer("e2e_links", [
      { id: "l1", answered: false, platform: "android", device_name: "" },
      { id: "l2", answered: true, platform: "linux", device_name: "Old" },
      { id: "l3", answered: false, platform: "linux", device_name: "Omar's laptop" },
    ]);
    native.answer("e2e_link_approve", null);
    native.answer("e2e_link_approve_step", "waiting");
    const strict = await drawStrict(() => <LinkDeviceDialog onClose={() => undefined} />);
    await flush();
    expect(count("e2e_links")).toBe(1);
    const rows = [...document.querySelectorAll(".e2e-approve-device")];
    expect(rows.map((row) => row.textContent)).toEqual(["New phone", "Omar's laptop"]);
    expect(rows.map((row) => row.querySelector("input")!.checked)).toEqual([true, false]);
    expect(rows.map((row) => row.querySelector("svg path")!.getAttribute("d")!.slice(0, 3))).toEqual(["M8 ", "M4 "]);

    act(() => rows[1].querySelector("input")!.click());
    const field = document.querySelector<HTMLInputElement>(".auth-code-input")!;
    const type = (text: string) =>
      act(() => {
        const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
        set.call(field, text);
        field.dispatchEvent(new Event("input", { bubbles: true }));
      });
    type("12 34 5678");
    expect(field.value).toBe("123456");
    const approve = [...document.querySelectorAll<HTMLButtonElement>("dialog button")].find(
      (b) => b.textContent === "Link",
    )!;
    expect(approve.disabled).toBe(false);
    act(() => approve.click());
    await flush();
    expect(native.argsOf("e2e_link_approve")).toEqual([{ linkId: "l3", code: "123456", words: null }]);
    await wait(6000);
    // Approved: the list is no longer read, the steps are.
    expect(count("e2e_links")).toBe(1);
    expect(count("e2e_link_approve_step")).toBe(6);
    await strict.unmount();
    await flush();
    expect(count("e2e_link_abort")).toBe(1);
  });
});

// @vitest-environment happy-dom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { t } from "../../i18n";
import { installFakeNative, settle } from "../../testing/fakeNative";
import { renderPage } from "../../testing/renderPage";
import { applyChatEvent, resetChat } from "../../stores/chatStore";
import { ImportDialog } from "./ImportDialog";

// As the browser reports typing: the field's value changes, then an input event.
const type = (field: HTMLInputElement, value: string) =>
  act(() => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, value);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  });

const press = (element: Element) =>
  act(() => {
    element.dispatchEvent(new MouseEvent("click", { bubbles: true }));
  });

function openImport() {
  const native = installFakeNative();
  const running = native.hold("sticker_import_telegram");
  const onImported = vi.fn();
  const page = renderPage(<ImportDialog onClose={() => undefined} onImported={onImported} />);
  const [link, token] = [...document.querySelectorAll<HTMLInputElement>("dialog input")];
  const go = [...document.querySelectorAll("button")].find((b) => b.textContent === t("stickers.importGo"))!;
  type(link!, "https://t.me/addstickers/HotCherry");
  type(token!, "123456:secret");
  press(document.querySelector("[role='switch']")!);
  return { native, running, onImported, page, token: token!, go };
}

describe("the Telegram import", () => {
  afterEach(() => {
    resetChat();
    vi.unstubAllGlobals();
  });

  it("shows its progress while it runs, with every field disabled, and then forgets the token", async () => {
    const { running, page, token, go, onImported } = openImport();
    applyChatEvent({ kind: "sticker_import", done: 9, total: 9 });
    press(go);
    await act(settle);
    // An older import's progress is cleared first, and no bar shows before a total is known.
    expect(document.querySelector("progress")).toBeNull();
    applyChatEvent({ kind: "sticker_import", done: 3, total: 10 });
    await act(settle);
    expect(document.querySelector("progress")?.getAttribute("value")).toBe("3");
    expect(document.body.textContent).toContain(t("stickers.importing", { done: 3, total: 10 }));
    expect(
      [...document.querySelectorAll("dialog input, dialog button")].every((el) => el.hasAttribute("disabled")),
    ).toBe(true);
    running.reject({ code: "telegram.set_not_found", request_id: null });
    await act(settle);
    expect(token.value).toBe("");
    expect(token.hasAttribute("disabled")).toBe(false);
    expect(document.querySelector("progress")).toBeNull();
    expect(onImported).not.toHaveBeenCalled();
    page.unmount();
  });
});

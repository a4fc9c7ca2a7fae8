// @vitest-environment happy-dom
import { act, useRef } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { renderPage } from "../testing/renderPage";
import { useOpenMenu } from "./useOpenMenu";

let page: ReturnType<typeof renderPage> | null = null;
afterEach(() => {
  page?.unmount();
  page = null;
});

function Menu({ open, onClose }: { open: boolean; onClose: () => void }) {
  const menu = useRef<HTMLDivElement>(null);
  const toggle = useRef<HTMLButtonElement>(null);
  useOpenMenu(open, menu, onClose, toggle);
  return (
    <>
      <button ref={toggle} id="toggle" type="button" />
      <p id="outside">elsewhere</p>
      <div ref={menu} role="menu">
        <span id="heading">Folders</span>
        <button id="first" type="button" role="menuitemcheckbox" />
        <button id="second" type="button" role="menuitem" />
      </div>
    </>
  );
}

const press = (id: string) =>
  act(() => void document.getElementById(id)!.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true })));

describe("useOpenMenu", () => {
  it("gives the focus to the first item, of any menu item role, once open", () => {
    const onClose = () => undefined;
    page = renderPage(<Menu open={false} onClose={onClose} />);
    expect(document.activeElement?.id).not.toBe("first");
    page.rerender(<Menu open onClose={onClose} />);
    expect(document.activeElement?.id).toBe("first");
  });

  it("closes on a press outside the menu and its button, and only while open", () => {
    const closes: string[] = [];
    const onClose = () => closes.push("close");
    page = renderPage(<Menu open onClose={onClose} />);
    for (const id of ["heading", "second", "toggle"]) press(id);
    expect(closes).toEqual([]);
    press("outside");
    expect(closes).toEqual(["close"]);
    page.rerender(<Menu open={false} onClose={onClose} />);
    press("outside");
    expect(closes).toEqual(["close"]);
  });

  it("keeps the focus where the user moved it when the caller passes a new close on a render", () => {
    const closes: string[] = [];
    page = renderPage(<Menu open onClose={() => closes.push("old")} />);
    act(() => document.getElementById("second")!.focus());
    page.rerender(<Menu open onClose={() => closes.push("new")} />);
    expect(document.activeElement?.id).toBe("second");
    press("outside");
    expect(closes).toEqual(["new"]);
  });
});

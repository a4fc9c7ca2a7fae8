// @vitest-environment happy-dom
import { useRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { renderPage } from "../testing/renderPage";
import { useRowMovement } from "./useRowMovement";

const rowPx = 50;
// Where each row is drawn: its place in the order, less what the list was scrolled by.
let scrolledPx = 0;
let page: ReturnType<typeof renderPage> | null = null;
const moved: string[] = [];

beforeEach(() => {
  scrolledPx = 0;
  moved.length = 0;
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    const at = [...(this.parentElement?.children ?? [])].indexOf(this);
    return { top: at * rowPx - scrolledPx } as DOMRect;
  });
  HTMLElement.prototype.animate = function (this: HTMLElement) {
    moved.push(this.dataset.row ?? "");
    return {} as Animation;
  };
});
afterEach(() => {
  page?.unmount();
  page = null;
  vi.restoreAllMocks();
});

function Rows({ order }: { order: string[] }) {
  const box = useRef<HTMLUListElement>(null);
  useRowMovement(box, order, "data-row");
  return (
    <ul ref={box}>
      {order.map((id) => (
        <li key={id} data-row={id} />
      ))}
    </ul>
  );
}

describe("rows gliding to a new order", () => {
  it("move when the order changes, and not on a redraw of the same order in a new list", () => {
    page = renderPage(<Rows order={["a", "b", "c"]} />);
    page.rerender(<Rows order={["c", "a", "b"]} />);
    expect(moved.sort()).toEqual(["a", "b", "c"]);

    // Scrolled since: every row is somewhere else on screen, but none of them moved.
    moved.length = 0;
    scrolledPx = 120;
    page.rerender(<Rows order={["c", "a", "b"]} />);
    page.rerender(<Rows order={"c a b".split(" ")} />);
    expect(moved).toEqual([]);

    scrolledPx = 0;
    page.rerender(<Rows order={["a", "c", "b"]} />);
    expect(moved.sort()).toEqual(["a", "c"]);
  });
});

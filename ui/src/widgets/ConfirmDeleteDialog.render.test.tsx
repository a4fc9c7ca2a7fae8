// @vitest-environment happy-dom
import { act } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { renderPage } from "../testing/renderPage";
import { ConfirmDeleteDialog } from "./ConfirmDeleteDialog";

let page: ReturnType<typeof renderPage> | null = null;
afterEach(() => {
  page?.unmount();
  page = null;
});

function open(steps: string[]) {
  page = renderPage(
    <ConfirmDeleteDialog
      title="Delete Office cats"
      body="The pack goes for everyone."
      cancelLabel="Cancel"
      deleteLabel="Delete"
      onDelete={() => steps.push("delete")}
      onClose={() => steps.push("close")}
    />,
  );
  const dialog = document.querySelector("dialog")!;
  const button = (label: string) => [...dialog.querySelectorAll("button")].find((b) => b.textContent === label)!;
  return { dialog, button };
}

describe("ConfirmDeleteDialog", () => {
  it("is named by its title and says what deleting means", () => {
    const { dialog } = open([]);
    const title = document.getElementById(dialog.getAttribute("aria-labelledby")!);
    expect(title?.textContent).toBe("Delete Office cats");
    expect(dialog.querySelector("p")?.textContent).toBe("The pack goes for everyone.");
  });

  it.each([
    ["Delete", ["close", "delete"]],
    ["Cancel", ["close"]],
  ])("%s closes the dialog first and deletes only when asked", (label, expected) => {
    const steps: string[] = [];
    const { button } = open(steps);
    act(() => button(label).click());
    expect(steps).toEqual(expected);
  });
});

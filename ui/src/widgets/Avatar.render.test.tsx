// @vitest-environment happy-dom
import { act } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { renderPage } from "../testing/renderPage";
import { Avatar } from "./Avatar";

let page: ReturnType<typeof renderPage> | null = null;
afterEach(() => {
  page?.unmount();
  page = null;
});

const first = "qz-file://localhost/g%2Fp1";
const second = "qz-file://localhost/g%2Fp2";
const avatar = () => document.querySelector<HTMLElement>(".avatar")!;
const photo = () => avatar().querySelector("img");
const fire = (type: "load" | "error") => act(() => void photo()!.dispatchEvent(new Event(type)));

describe("Avatar", () => {
  it("shows the initials under the photo until it loads, then the photo alone", () => {
    page = renderPage(<Avatar id="u1" name="Omar Khalid" photoUrl={first} />);
    expect(photo()!.getAttribute("src")).toBe(first);
    expect(photo()!.getAttribute("alt")).toBe("");
    expect(avatar().textContent).toBe("OK");
    expect(avatar().hasAttribute("data-photo")).toBe(false);
    fire("load");
    expect(avatar().hasAttribute("data-photo")).toBe(true);
    expect(avatar().getAttribute("aria-hidden")).toBe("true");
  });

  it("drops a photo that cannot be read and tries the next one", () => {
    page = renderPage(<Avatar id="u1" name="Omar Khalid" photoUrl={first} />);
    fire("error");
    expect(photo()).toBeNull();
    expect(avatar().textContent).toBe("OK");
    expect(avatar().hasAttribute("data-photo")).toBe(false);
    page.rerender(<Avatar id="u1" name="Omar Khalid" photoUrl={second} />);
    expect(photo()!.getAttribute("src")).toBe(second);
  });

  it("a loaded photo that is taken away leaves the initials", () => {
    page = renderPage(<Avatar id="u1" name="Omar Khalid" photoUrl={first} />);
    fire("load");
    page.rerender(<Avatar id="u1" name="Omar Khalid" photoUrl={null} />);
    expect(photo()).toBeNull();
    expect(avatar().hasAttribute("data-photo")).toBe(false);
  });

  it.each([
    [true, true],
    [false, false],
  ])("online %s marks the dot: %s", (online, marked) => {
    page = renderPage(<Avatar id="u1" name="Omar" online={online} />);
    expect(avatar().hasAttribute("data-online")).toBe(marked);
    expect(photo()).toBeNull();
  });
});

// @vitest-environment happy-dom
import { act, Component, type ReactNode } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { t } from "../i18n";
import { renderPage } from "../testing/renderPage";
import { lazyPart } from "./lazyPart";

function Greeting({ name }: { name: string }) {
  return <p className="part">hello {name}</p>;
}

// A load the test settles when it chooses, counting how often the part was asked for.
function controlledLoad() {
  const asked: Array<{ resolve: () => void; reject: (cause: unknown) => void }> = [];
  const load = () =>
    new Promise<typeof Greeting>((resolve, reject) => {
      asked.push({ resolve: () => resolve(Greeting), reject });
    });
  return { load, asked };
}

const settled = () => act(async () => {});

let page: ReturnType<typeof renderPage> | null = null;
afterEach(() => {
  page?.unmount();
  page = null;
});

function draw(node: ReactNode) {
  page = renderPage(node);
  const host = () => {
    const element = document.createElement("div");
    element.innerHTML = page!.html();
    return element;
  };
  return host;
}

describe("a part loaded when first drawn", () => {
  it("draws nothing until its script is in, then the part with its props", async () => {
    const { load, asked } = controlledLoad();
    const Part = lazyPart(load);
    const host = draw(<Part name="Layla" />);
    expect(host().textContent).toBe("");
    asked[0]!.resolve();
    await settled();
    expect(host().querySelector(".part")?.textContent).toBe("hello Layla");
  });

  it("is loaded once however often it is drawn", async () => {
    const { load, asked } = controlledLoad();
    const Part = lazyPart(load);
    draw(<Part name="a" />);
    asked[0]!.resolve();
    await settled();
    page!.rerender(
      <>
        <Part name="b" />
        <Part name="c" />
      </>,
    );
    await settled();
    expect(asked).toHaveLength(1);
    expect(page!.html()).toContain("hello b");
    expect(page!.html()).toContain("hello c");
  });

  it("says so when its script cannot be loaded, and loads it anew on Try again", async () => {
    const { load, asked } = controlledLoad();
    const Part = lazyPart(load);
    const host = draw(<Part name="Layla" />);
    asked[0]!.reject(new TypeError("Importing a module script failed."));
    await settled();
    const alert = host().querySelector("[role='alert']");
    expect(alert?.textContent).toContain(t("error.generic"));
    expect(host().querySelector(".part")).toBeNull();

    const retry = [...document.querySelectorAll("[role='alert'] button")].at(-1) as HTMLButtonElement;
    expect(retry.textContent).toBe(t("boot.retry"));
    act(() => retry.click());
    expect(asked).toHaveLength(2);
    asked[1]!.resolve();
    await settled();
    expect(host().querySelector("[role='alert']")).toBeNull();
    expect(host().querySelector(".part")?.textContent).toBe("hello Layla");
  });

  it("leaves an error of the part's own drawing to the boundaries around it", async () => {
    function Broken(): ReactNode {
      throw new RangeError("drawn wrong");
    }
    class Outer extends Component<{ children: ReactNode }, { caught: string | null }> {
      state = { caught: null as string | null };
      static getDerivedStateFromError(error: Error) {
        return { caught: error.message };
      }
      render() {
        return this.state.caught === null ? this.props.children : <p className="outer">{this.state.caught}</p>;
      }
    }
    const Part = lazyPart(async () => Broken);
    const host = draw(
      <Outer>
        <Part />
      </Outer>,
    );
    await settled();
    expect(host().querySelector(".outer")?.textContent).toBe("drawn wrong");
    expect(host().querySelector("[role='alert']")).toBeNull();
  });
});

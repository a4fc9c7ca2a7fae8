// A part of the window kept in a script file of its own, loaded the first time it is drawn: the
// start then evaluates and keeps only what the first screen shows. Until the file is in, the
// part draws nothing (it comes from the program itself, within a frame or two); a file that
// cannot be loaded says so where the part would be, and "Try again" asks for it anew.

import { Component, lazy, Suspense, type ComponentType, type ReactNode } from "react";
import { useText } from "../i18n";
import { Icon } from "./icons";
import "./notices.css";

// Only a failed load is caught here: an error of the part's own drawing goes on up as before.
class PartLoadError extends Error {}

export function lazyPart<P extends object>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  const fresh = () =>
    lazy(() =>
      load().then(
        (part) => ({ default: part }),
        (cause: unknown) => {
          throw new PartLoadError("a part of the page could not be loaded", { cause });
        },
      ),
    );
  let Loaded = fresh();
  const retry = () => {
    Loaded = fresh();
  };
  function Part(props: P) {
    // Drawn from the boundary, so that a retry draws the fresh load rather than the failed one.
    return (
      <LoadBoundary
        retry={retry}
        draw={() => (
          <Suspense fallback={null}>
            <Loaded {...props} />
          </Suspense>
        )}
      />
    );
  }
  return Part;
}

interface BoundaryProps {
  retry: () => void;
  draw: () => ReactNode;
}

class LoadBoundary extends Component<BoundaryProps, { failed: unknown }> {
  state = { failed: null as unknown };

  static getDerivedStateFromError(failed: unknown) {
    return { failed };
  }

  render() {
    const { failed } = this.state;
    if (failed === null) return this.props.draw();
    if (!(failed instanceof PartLoadError)) throw failed;
    return (
      <LoadFailed
        onRetry={() => {
          this.props.retry();
          this.setState({ failed: null });
        }}
      />
    );
  }
}

function LoadFailed({ onRetry }: { onRetry: () => void }) {
  const text = useText();
  return (
    <div className="notices" role="alert">
      <div className="notice" data-tone="error">
        <Icon name="alert" />
        <span className="notice-text">{text("error.generic")}</span>
        <button type="button" className="button-quiet" onClick={onRetry}>
          {text("boot.retry")}
        </button>
      </div>
    </div>
  );
}

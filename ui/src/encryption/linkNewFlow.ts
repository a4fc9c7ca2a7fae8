// Linking this computer to one that reads the encrypted chats: a code to type there, a new one
// when it was wrong or ran out (at most three in a row, then a pause until the person asks),
// the history moving in, and the end. Its dialog opens it on mount and closes it on unmount;
// a link not finished by then is cancelled.

import { asCommandError, CommandError } from "../commands";
import { createStore, type Store } from "../lib/store";
import { afterCode, type LinkNewOutcome, type LinkNotice } from "./link.rules";
import { pollLinkStep, type LinkPollEnd, type LinkProgress } from "./linkPoll";
import { deferredClose } from "./deferredClose";

export type LinkNewView =
  | { kind: "code"; code: string | null; notice: LinkNotice | null }
  | { kind: "paused" }
  | { kind: "failed"; failure: CommandError }
  | { kind: "moving"; progress: LinkProgress | null; skipping: boolean }
  | { kind: "finished" };

// "silent": the computer could already read its chats, so linking ends without a word.
export type LinkNewEnd = LinkNewOutcome | "silent";

export interface LinkNewCommands {
  begin(): Promise<unknown>;
  step(): Promise<unknown>;
  moved(): Promise<unknown>;
  cancel(): Promise<unknown>;
}

const codeOf = (answer: unknown): string | null => {
  const code = (answer as { code?: unknown } | null)?.code;
  return typeof code === "string" && /^[0-9]{6}$/.test(code) ? code : null;
};

export class LinkNewFlow {
  readonly view: Store<{ view: LinkNewView }> = createStore({ view: { kind: "code", code: null, notice: null } });
  private misses = 0;
  private begun = false;
  private done = false;
  private closed = false;
  private stopPoll: (() => void) | null = null;
  // The begin still running, so that a close waits for its link before cancelling it.
  private beginning: Promise<void> | null = null;
  private readonly lifetime = deferredClose(() => this.shutDown());

  constructor(
    private readonly commands: LinkNewCommands,
    private readonly finished: (end: LinkNewEnd) => void,
  ) {}

  // Opening twice (a second mount of the same dialog) fetches no second code.
  open(): void {
    this.lifetime.open();
    if (this.begun) return;
    this.begun = true;
    this.fetchCode(null);
  }

  close(): void {
    this.lifetime.close();
  }

  // From the pause or a failure: the count starts again with a fresh code.
  newCode(): void {
    const { kind } = this.view.get().view;
    if (this.closed || (kind !== "paused" && kind !== "failed")) return;
    this.misses = 0;
    this.fetchCode(null);
  }

  // Leaves the rest of the history where it is; the computer is linked all the same.
  skip(): void {
    const shown = this.view.get().view;
    if (this.closed || shown.kind !== "moving" || shown.skipping) return;
    this.endPoll();
    this.show({ ...shown, skipping: true });
    this.done = true;
    void this.commands
      .cancel()
      .catch(() => undefined)
      .then(() => this.finish("partial"));
  }

  private show(view: LinkNewView): void {
    this.view.set({ view });
  }

  private endPoll(): void {
    this.stopPoll?.();
    this.stopPoll = null;
  }

  private fetchCode(notice: LinkNotice | null): void {
    this.endPoll();
    this.show({ kind: "code", code: null, notice });
    const run = this.commands.begin().then(
      (answer) => {
        if (this.closed) return;
        const code = codeOf(answer);
        if (code === null) {
          this.show({ kind: "failed", failure: new CommandError("client.protocol") });
          return;
        }
        this.show({ kind: "code", code, notice });
        this.stopPoll = pollLinkStep(
          { step: () => this.commands.step(), moved: () => this.commands.moved() },
          { moving: (progress) => this.moving(progress), ended: (end) => this.ended(end) },
        );
      },
      (caught) => {
        if (this.closed) return;
        const failure = asCommandError(caught);
        if (failure.code === "e2e.already_set_up") this.finish("silent");
        else this.show({ kind: "failed", failure });
      },
    );
    const tracked: Promise<void> = run.finally(() => {
      if (this.beginning === tracked) this.beginning = null;
    });
    this.beginning = tracked;
  }

  private moving(progress: LinkProgress | null): void {
    const shown = this.view.get().view;
    if (shown.kind !== "moving") this.show({ kind: "moving", progress, skipping: false });
    else if (progress !== null) this.show({ ...shown, progress });
  }

  private ended(end: LinkPollEnd): void {
    this.stopPoll = null;
    if ("failure" in end) {
      this.show({ kind: "failed", failure: end.failure });
      return;
    }
    const next = afterCode(end.phase, this.misses);
    if (next.next === "finished") {
      this.finish(next.outcome);
      return;
    }
    this.misses = next.misses;
    if (next.next === "paused") this.show({ kind: "paused" });
    else this.fetchCode(next.notice);
  }

  private finish(end: LinkNewEnd): void {
    if (this.closed) return;
    this.done = true;
    this.endPoll();
    this.show({ kind: "finished" });
    this.finished(end);
  }

  private shutDown(): void {
    this.closed = true;
    this.endPoll();
    if (this.done || !this.begun) return;
    const cancel = () => void this.commands.cancel().catch(() => undefined);
    if (this.beginning) void this.beginning.then(cancel);
    else cancel();
  }
}

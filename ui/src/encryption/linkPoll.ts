// Driving one link step command to its end, for both link dialogs: one call a second, each
// asked only once the one before has answered, with the history's progress read after every
// "moving". The poll stops at the first ending answer, at a failure, or when its dialog stops it.

import { asCommandError, type CommandError } from "../commands";

export const linkPollIntervalMs = 1000;

export interface LinkProgress {
  done: number;
  total: number;
}

export type LinkPollEnd = { phase: string } | { failure: CommandError };

export interface LinkPollCommands {
  step(): Promise<unknown>;
  moved(): Promise<unknown>;
}

export interface LinkPollWatch {
  // The history moves: at first without numbers, then with each answer of the progress.
  moving(progress: LinkProgress | null): void;
  ended(end: LinkPollEnd): void;
}

const goingOn = new Set(["waiting", "confirmed", "moving"]);

export function keepsPolling(phase: string): boolean {
  return goingOn.has(phase);
}

// Any other answer than a phase name counts as an attempt that ended.
export function stepPhase(answer: unknown): string {
  return typeof answer === "string" ? answer : "ended";
}

export function readProgress(answer: unknown): LinkProgress | null {
  if (typeof answer !== "object" || answer === null) return null;
  const { done, total } = answer as { done?: unknown; total?: unknown };
  if (typeof done !== "number" || typeof total !== "number" || !(done >= 0) || !(total >= 0)) return null;
  return { done, total };
}

// Starts polling 1000 ms from now; the answer is the stop.
export function pollLinkStep(commands: LinkPollCommands, watch: LinkPollWatch): () => void {
  let active = true;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let movingShown = false;
  // A progress answer older than one already shown is dropped.
  let progressAsked = 0;
  let progressShown = 0;

  const askProgress = () => {
    const asked = ++progressAsked;
    commands.moved().then(
      (answer) => {
        const progress = readProgress(answer);
        if (!active || progress === null || asked < progressShown) return;
        progressShown = asked;
        watch.moving(progress);
      },
      // The numbers are only shown; the step itself says how the link goes.
      () => undefined,
    );
  };

  const poll = async () => {
    timer = null;
    let phase: string;
    try {
      phase = stepPhase(await commands.step());
    } catch (caught) {
      if (!active) return;
      active = false;
      watch.ended({ failure: asCommandError(caught) });
      return;
    }
    if (!active) return;
    if (!keepsPolling(phase)) {
      active = false;
      watch.ended({ phase });
      return;
    }
    if (phase === "moving") {
      if (!movingShown) {
        movingShown = true;
        watch.moving(null);
      }
      askProgress();
    }
    timer = setTimeout(() => void poll(), linkPollIntervalMs);
  };

  timer = setTimeout(() => void poll(), linkPollIntervalMs);
  return () => {
    active = false;
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
}

// The availability checks of one username dialog: answers kept per name with their time, one
// check at a time per name, and checking switched off when this server has none.

import { accountApi, asCommandError } from "../commands";
import { checkFreshMs, checkingUnavailable, type UsernameCheck } from "./username.rules";

export interface CheckedName {
  answer: UsernameCheck;
  at: number;
}

export class UsernameChecks {
  readonly answers = new Map<string, CheckedName>();
  readonly running = new Map<string, Promise<UsernameCheck | null>>();
  // Names whose check failed for a reason of its own.
  readonly unknown = new Set<string>();
  unavailable = false;

  constructor(private readonly changed: () => void) {}

  // Starts a check, or joins the one already running for the name; null when it did not answer.
  check(name: string, now: () => number = Date.now): Promise<UsernameCheck | null> {
    const running = this.running.get(name);
    if (running) return running;
    const asked = accountApi.checkUsername(name).then(
      (answer) => {
        this.answers.set(name, { answer, at: now() });
        this.unknown.delete(name);
        return answer;
      },
      (caught: unknown) => {
        if (checkingUnavailable(asCommandError(caught).code)) this.unavailable = true;
        else this.unknown.add(name);
        return null;
      },
    );
    const done = asked.finally(() => {
      this.running.delete(name);
      this.changed();
    });
    this.running.set(name, done);
    this.changed();
    return done;
  }

  // An answer young enough to rely on; an older one is dropped.
  fresh(name: string, now: number): UsernameCheck | null {
    const kept = this.answers.get(name);
    if (!kept) return null;
    if (now - kept.at < checkFreshMs) return kept.answer;
    this.answers.delete(name);
    return null;
  }

  // Whether the quiet check after typing should ask about the name.
  wants(name: string): boolean {
    return !this.unavailable && !this.answers.has(name) && !this.running.has(name) && !this.unknown.has(name);
  }
}

// Approving a new computer from this one: the devices that wait, read again every three
// seconds, the code the new one shows, the recovery key when this computer lacks the account
// key, and then the link with its history followed to the end. Its dialog opens it on mount
// and closes it on unmount; an approval still running then is aborted.

import { asCommandError, CommandError, type Uuid } from "../commands";
import type { LinkRequest } from "../commands/answers";
import { createStore, type Store } from "../lib/store";
import { cleanCode } from "../widgets/codeInput.rules";
import { deferredClose } from "./deferredClose";
import {
  approvalEnding,
  canApprove,
  keepChoice,
  linkListIntervalMs,
  waitingLinks,
  type ApprovalOutcome,
} from "./link.rules";
import { pollLinkStep, type LinkPollEnd, type LinkProgress } from "./linkPoll";
import { normaliseRecoveryWords } from "./words.rules";

// choosing: the person picks and types; approving: the approval command runs; linking: its
// steps are followed; moving: the history goes over; over: the dialog is closing.
export type ApproveStage = "choosing" | "approving" | "linking" | "moving" | "over";

export interface LinkApproveState {
  links: readonly LinkRequest[];
  listed: boolean;
  chosen: Uuid | null;
  code: string;
  words: string;
  wordsAsked: boolean;
  stage: ApproveStage;
  progress: LinkProgress | null;
  failure: CommandError | null;
  // A failed read of the waiting devices, shown until a later read succeeds.
  listFailure: CommandError | null;
}

export interface LinkApproveCommands {
  links(): Promise<unknown>;
  approve(linkId: Uuid, code: string, words: string | null): Promise<unknown>;
  step(): Promise<unknown>;
  moved(): Promise<unknown>;
  abort(): Promise<unknown>;
}

const initial: LinkApproveState = {
  links: [],
  listed: false,
  chosen: null,
  code: "",
  words: "",
  wordsAsked: false,
  stage: "choosing",
  progress: null,
  failure: null,
  listFailure: null,
};

export class LinkApproveFlow {
  readonly state: Store<LinkApproveState> = createStore({ ...initial });
  private opened = false;
  private closed = false;
  private listTimer: ReturnType<typeof setTimeout> | null = null;
  // Each read of the list has its number; an answer of an older one than the last is dropped.
  private listRun = 0;
  private stopPoll: (() => void) | null = null;
  private moveBegan = false;
  private readonly lifetime = deferredClose(() => this.shutDown());

  // `closing` asks the dialog to close, with the outcome of the link when it got that far.
  constructor(
    private readonly commands: LinkApproveCommands,
    private readonly closing: (outcome: ApprovalOutcome | null) => void,
  ) {}

  open(): void {
    this.lifetime.open();
    if (this.opened) return;
    this.opened = true;
    this.readList();
  }

  close(): void {
    this.lifetime.close();
  }

  choose(id: Uuid): void {
    if (this.state.get().stage === "choosing") this.state.set({ chosen: id });
  }

  typeCode(typed: string): void {
    if (this.state.get().stage === "choosing") this.state.set({ code: cleanCode(typed) });
  }

  typeWords(words: string): void {
    if (this.state.get().stage === "choosing") this.state.set({ words });
  }

  ready(): boolean {
    const { stage, chosen, code, wordsAsked, words } = this.state.get();
    return stage === "choosing" && canApprove(chosen, code, wordsAsked, words);
  }

  async approve(): Promise<void> {
    if (this.closed || !this.ready()) return;
    const { chosen, code, wordsAsked, words } = this.state.get();
    this.stopList();
    this.state.set({ stage: "approving", failure: null });
    try {
      await this.commands.approve(chosen as Uuid, code, wordsAsked ? normaliseRecoveryWords(words) : null);
    } catch (caught) {
      if (this.closed) return;
      const failure = asCommandError(caught);
      if (failure.code === "e2e.need_recovery_words") this.state.set({ stage: "choosing", wordsAsked: true });
      else this.state.set({ stage: "choosing", failure });
      this.readList();
      return;
    }
    // Closed while it ran: the approval it left behind goes too.
    if (this.closed) {
      this.abort();
      return;
    }
    // The key is kept on this computer now: the words go, and a later try needs none.
    this.state.set({ stage: "linking", words: "", wordsAsked: false });
    this.stopPoll = pollLinkStep(
      { step: () => this.commands.step(), moved: () => this.commands.moved() },
      { moving: (progress) => this.moving(progress), ended: (end) => this.ended(end) },
    );
  }

  // Cancel, Stop or Escape: an approval that runs is aborted, and the dialog closes.
  leave(): void {
    if (this.closed || this.state.get().stage === "over") return;
    this.closing(null);
  }

  private readList(): void {
    if (this.closed) return;
    this.clearListTimer();
    const run = ++this.listRun;
    this.commands.links().then(
      (answer) => {
        if (this.closed || run !== this.listRun) return;
        const links = waitingLinks(answer);
        this.state.set({ links, listed: true, chosen: keepChoice(links, this.state.get().chosen), listFailure: null });
        this.listTimer = setTimeout(() => this.readList(), linkListIntervalMs);
      },
      (caught) => {
        if (this.closed || run !== this.listRun) return;
        this.state.set({ listFailure: asCommandError(caught) });
        this.listTimer = setTimeout(() => this.readList(), linkListIntervalMs);
      },
    );
  }

  private clearListTimer(): void {
    if (this.listTimer !== null) clearTimeout(this.listTimer);
    this.listTimer = null;
  }

  private stopList(): void {
    this.clearListTimer();
    this.listRun += 1;
  }

  private moving(progress: LinkProgress | null): void {
    this.moveBegan = true;
    const shown = this.state.get();
    this.state.set({ stage: "moving", progress: progress ?? shown.progress });
  }

  private ended(end: LinkPollEnd): void {
    this.stopPoll = null;
    if ("failure" in end) {
      this.backToChoosing({ failure: end.failure });
      return;
    }
    const next = approvalEnding(end.phase, this.moveBegan);
    if ("close" in next) {
      this.state.set({ stage: "over" });
      this.closing(next.close);
      return;
    }
    this.backToChoosing({ failure: new CommandError(next.again), code: "" });
  }

  private backToChoosing(change: Partial<LinkApproveState>): void {
    this.moveBegan = false;
    this.state.set({ ...change, stage: "choosing", progress: null });
    this.readList();
  }

  private abort(): void {
    void this.commands.abort().catch(() => undefined);
  }

  private shutDown(): void {
    this.closed = true;
    this.stopList();
    // Steps are followed only while an approval runs; one still asked for is aborted once it
    // answers (see `approve`).
    if (this.stopPoll) {
      this.stopPoll();
      this.stopPoll = null;
      this.abort();
    }
  }
}

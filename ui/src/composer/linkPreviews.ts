// Link previews this page makes for encrypted chats: one look-up per link, the newest 20 kept.

export type FetchPreview = (link: string) => Promise<unknown>;

export const previewCacheSize = 20;
export const previewWaitMs = 1500;

export class PreviewCache {
  private readonly answers = new Map<string, Promise<unknown>>();

  constructor(private readonly fetch: FetchPreview) {}

  get(link: string): Promise<unknown> {
    let answer = this.answers.get(link);
    if (!answer) {
      answer = this.fetch(link).catch(() => null);
      this.answers.set(link, answer);
      const oldest = this.answers.keys().next().value;
      if (this.answers.size > previewCacheSize && oldest !== undefined) this.answers.delete(oldest);
    }
    return answer;
  }
}

// The preview when it comes within the wait, else null so the message goes without one.
export function previewWithin(
  answer: Promise<unknown>,
  waitMs: number,
  wait: (ms: number) => Promise<void>,
): Promise<unknown> {
  return Promise.race([answer.then((preview) => preview ?? null), wait(waitMs).then(() => null)]);
}

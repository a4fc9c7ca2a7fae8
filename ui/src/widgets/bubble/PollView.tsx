import { useEffect, useState } from "react";
import { chatApi } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { formatNameList, useLanguage, useText } from "../../i18n";
import type { Message } from "../../stores/chatRecords";
import { nextChoices, pollAfterVote, pollPercent, type Poll } from "./bubble.rules";

export function PollView({
  message,
  poll,
  meId,
  nameOf,
  active,
}: {
  message: Message;
  poll: Poll;
  meId: string;
  nameOf: (id: string) => string;
  active: boolean;
}) {
  const text = useText();
  const lang = useLanguage();
  const [shown, setShown] = useState(poll);
  const [votesOpen, setVotesOpen] = useState(false);
  // The next poll update replaces what a vote showed.
  useEffect(() => setShown(poll), [poll]);

  const vote = (option: number) => {
    const before = shown;
    const choices = nextChoices(shown, option);
    setShown(pollAfterVote(shown, meId, choices));
    chatApi.vote(message.id, choices).catch((caught: unknown) => {
      setShown(before);
      showFailure(caught);
    });
  };
  return (
    <div className="poll">
      <p className="poll-question">
        <bdi>{shown.question}</bdi>
      </p>
      <p className="poll-kind">{text(shown.multi ? "poll.pickMany" : "poll.pickOne")}</p>
      {shown.options.map((option, index) => {
        const percent = pollPercent(option.voters.length, shown.voters);
        return (
          <button
            key={index}
            type="button"
            className="poll-option"
            aria-pressed={shown.my_choices.includes(index)}
            aria-label={text("poll.optionLabel", { text: option.text, percent: `${percent}%` })}
            disabled={!active}
            onClick={() => vote(index)}
          >
            <bdi className="poll-option-text">{option.text}</bdi>
            <span className="poll-option-count">{option.voters.length}</span>
            <meter className="poll-bar" min={0} max={100} value={percent} />
          </button>
        );
      })}
      {shown.voters > 0 ? (
        <button type="button" className="poll-votes" onClick={() => setVotesOpen(!votesOpen)} aria-expanded={votesOpen}>
          {text("poll.viewVotes", { n: shown.voters })}
        </button>
      ) : (
        <p className="poll-votes">{text("poll.noVotes")}</p>
      )}
      {votesOpen && (
        <ul className="poll-voters" aria-label={text("poll.votesTitle")}>
          {shown.options.map((option, index) => (
            <li key={index}>
              <strong>
                <bdi>{option.text}</bdi>
              </strong>{" "}
              {text("poll.votes", { n: option.voters.length })}: {formatNameList(lang, option.voters.map(nameOf))}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

// The scheduling dialog: quick choices, or a day from a month calendar and a 24-hour time. A time
// too soon, too far or unreadable is refused with its text before anything is asked; the
// caller gets the chosen instant.

import { IconButton } from "../../widgets/IconButton";
import { useId, useMemo, useState, type KeyboardEvent } from "react";
import { directionOf, formatDateTime, formatLongDate, useLanguage, useText } from "../../i18n";
import { timeFieldInput, timeText } from "../../lib/timeOfDay";
import { Dialog } from "../../widgets/Dialog";
import {
  chosenTime,
  dayAfterKey,
  defaultTime,
  monthWeeks,
  problemText,
  quickChoices,
  selectableDay,
  timePresets,
  timeProblem,
  weekStart,
} from "./schedule.rules";
import "./scheduled.css";

export type ScheduleMode = "send" | "remind" | "move" | "retry";

const titleOf = {
  send: "schedule.title",
  remind: "schedule.remindTitle",
  move: "schedule.moveTitle",
  retry: "schedule.retryAt",
} as const;

const sameDay = (a: Date, b: Date) =>
  a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

export function ScheduleDialog({
  mode,
  current = null,
  onConfirm,
  onClose,
}: {
  mode: ScheduleMode;
  current?: Date | null;
  onConfirm: (when: Date) => void;
  onClose: () => void;
}) {
  const text = useText();
  const lang = useLanguage();
  const titleId = useId();
  const [now] = useState(() => new Date());
  const initial = defaultTime(now, current);
  const [day, setDay] = useState(() => new Date(initial.getFullYear(), initial.getMonth(), initial.getDate()));
  const [month, setMonth] = useState(() => ({ year: initial.getFullYear(), month: initial.getMonth() }));
  const [field, setField] = useState(() => timeText(initial.getHours(), initial.getMinutes()));
  const [problem, setProblem] = useState<string | null>(null);
  const weeks = useMemo(() => monthWeeks(month.year, month.month, weekStart(lang)), [month, lang]);
  const remind = mode === "remind";

  const confirm = (when: Date | null) => {
    const found = when === null ? "invalid" : timeProblem(when, new Date());
    if (found) {
      setProblem(text(problemText[found]));
      return;
    }
    onConfirm(when!);
  };

  const pick = (next: Date) => {
    setDay(next);
    setMonth({ year: next.getFullYear(), month: next.getMonth() });
  };

  const onDayKey = (event: KeyboardEvent<HTMLButtonElement>) => {
    const next = dayAfterKey(day, event.key, directionOf(lang) === "rtl", now);
    if (!next) return;
    event.preventDefault();
    pick(next);
    requestAnimationFrame(() =>
      document.querySelector<HTMLButtonElement>(`.schedule-day[data-day="${next.toDateString()}"]`)?.focus(),
    );
  };

  const chosen = chosenTime(day, field);
  const summary = chosen
    ? text(remind ? "schedule.remindAt" : "schedule.sendsAt", { when: formatDateTime(lang, chosen) })
    : null;
  const shiftMonth = (by: number) => {
    const next = new Date(month.year, month.month + by, 1);
    setMonth({ year: next.getFullYear(), month: next.getMonth() });
  };
  const weekdayNames = weeks[0]!.map((_, i) => {
    const sample = new Date(2026, 0, 4 + ((weekStart(lang) + i) % 7)); // 4 January 2026 is a Sunday
    return new Intl.DateTimeFormat(lang === "ar" ? "ar-IQ-u-nu-latn" : "en-GB", { weekday: "short" }).format(sample);
  });

  return (
    <Dialog labelledBy={titleId} onClose={onClose}>
      <div className="schedule-dialog">
        <h2 id={titleId}>{text(titleOf[mode])}</h2>
        <section aria-label={text("schedule.quick")} className="schedule-quick">
          {quickChoices(now).map((choice) => (
            <button key={choice.key} type="button" className="button" onClick={() => confirm(choice.at)}>
              <span>{text(choice.key)}</span>
              <span className="schedule-quick-when">{formatDateTime(lang, choice.at)}</span>
            </button>
          ))}
        </section>
        <h3>{text("schedule.custom")}</h3>
        <div className="schedule-month">
          <IconButton label={text("schedule.prevMonth")} onClick={() => shiftMonth(-1)}>
            ‹
          </IconButton>
          <span>
            {new Intl.DateTimeFormat(lang === "ar" ? "ar-IQ-u-nu-latn" : "en-GB", {
              month: "long",
              year: "numeric",
            }).format(new Date(month.year, month.month, 1))}
          </span>
          <IconButton label={text("schedule.nextMonth")} onClick={() => shiftMonth(1)}>
            ›
          </IconButton>
        </div>
        <table className="schedule-calendar" role="grid">
          <thead>
            <tr>
              {weekdayNames.map((name) => (
                <th key={name} scope="col">
                  {name}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {weeks.map((week, w) => (
              <tr key={w}>
                {week.map((date, i) => (
                  <td key={i}>
                    {date && (
                      <button
                        type="button"
                        className="schedule-day"
                        data-day={date.toDateString()}
                        aria-label={formatLongDate(lang, date)}
                        aria-pressed={sameDay(date, day)}
                        tabIndex={sameDay(date, day) ? 0 : -1}
                        disabled={!selectableDay(date, now)}
                        onClick={() => pick(date)}
                        onKeyDown={onDayKey}
                      >
                        {date.getDate()}
                      </button>
                    )}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
        <label className="schedule-time">
          <span>{text("schedule.time")}</span>
          <input
            type="text"
            inputMode="numeric"
            dir="ltr"
            maxLength={5}
            aria-describedby={`${titleId}-hint`}
            value={field}
            onChange={(event) => {
              setField(timeFieldInput(event.target.value));
              setProblem(null);
            }}
            onBlur={() => {
              const time = chosenTime(day, field);
              if (time) setField(timeText(time.getHours(), time.getMinutes()));
            }}
          />
        </label>
        <p id={`${titleId}-hint`} className="schedule-hint">
          {text("schedule.clockHint")}
        </p>
        <div className="schedule-presets" role="group" aria-label={text("schedule.commonTimes")}>
          {timePresets.map((preset) => (
            <button key={preset} type="button" className="link-button ltr" onClick={() => setField(preset)}>
              {preset}
            </button>
          ))}
        </div>
        {problem ? (
          <p className="schedule-problem" role="alert">
            {problem}
          </p>
        ) : (
          summary && <p className="schedule-summary">{summary}</p>
        )}
        <div className="dialog-actions">
          <button type="button" className="button" onClick={onClose}>
            {text("common.cancel")}
          </button>
          <button type="button" className="button primary" onClick={() => confirm(chosen)}>
            {text(remind ? "schedule.remindConfirm" : mode === "send" ? "schedule.confirm" : "schedule.move")}
          </button>
        </div>
      </div>
    </Dialog>
  );
}

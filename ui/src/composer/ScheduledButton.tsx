// The clock with the number of the chat's scheduled messages (reminders in the saved-messages
// chat), and the list it opens.

import { useState } from "react";
import { useText } from "../i18n";
import { IconButton } from "../widgets/IconButton";
import { Badge } from "../widgets/Badge";
import { lazyPart } from "../widgets/lazyPart";

const ScheduledList = lazyPart(() => import("./scheduled/ScheduledList").then((m) => m.ScheduledList));

export function ScheduledButton({ chatId, saved, count }: { chatId: string; saved: boolean; count: number }) {
  const text = useText();
  const [open, setOpen] = useState(false);
  return (
    <>
      <IconButton
        className="composer-scheduled"
        label={text(saved ? "schedule.remindersCount" : "schedule.listCount", { n: count })}
        expanded={open}
        onClick={() => setOpen(true)}
      >
        🕓<Badge>{count}</Badge>
      </IconButton>
      {open && <ScheduledList chatId={chatId} saved={saved} onClose={() => setOpen(false)} />}
    </>
  );
}

// The chat pane's place while no chat is open: the connection banner and the welcome.

import { firstWord, formatWeekdayDate, useLanguage, useRichText, useText } from "../i18n";
import { chatPhotoId } from "../stores/chatAvatar";
import { chatName, orderedChats } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { useNow } from "../stores/nowClock";
import { useStore } from "../lib/store";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { ConnectionBanner } from "./ConnectionBanner";
import { openNewChat, setPalette, showChat } from "../stores/shellStore";
import { greetingKey, waitingChats, welcomeOffers } from "./welcome.rules";
import { badgeText } from "../widgets/badgeText";
import { Badge } from "../widgets/Badge";
import { keepMarksOnLine } from "../lib/marksOnLine";

export function EmptyPane({ me }: { me: { id: string; display_name: string } }) {
  const text = useText();
  const rich = useRichText();
  const lang = useLanguage();
  const now = useNow();
  const loaded = useStore(chatStore, (s) => s.listLoaded);
  const conversations = useStore(chatStore, (s) => s.conversations);
  const ordered = orderedChats(conversations);
  const empty = loaded && ordered.length === 0;
  const waiting = waitingChats(ordered, me.id, now);
  const offers = welcomeOffers(empty);
  const today = new Date(now);

  return (
    <section className="empty-pane">
      <ConnectionBanner />
      <div className="welcome">
        <p className="welcome-date">{formatWeekdayDate(lang, today)}</p>
        <h2 className="welcome-greeting">
          {/* The name keeps its own direction in its own box: the isolate characters would send
              the first frame's font look-up through the system's faces for a glyph none has. */}
          {rich(greetingKey(today.getHours()), { name: <bdi>{keepMarksOnLine(firstWord(me.display_name))}</bdi> })}
        </h2>
        {offers.body && <p className="welcome-body">{text(offers.body)}</p>}
        {offers.tips.length > 0 && (
          <>
            <h3 className="welcome-heading">{text("welcome.getStarted")}</h3>
            <ul className="welcome-tips">
              {offers.tips.map((tip) => (
                <li key={tip}>
                  <span className="welcome-tip-title">{text(`welcome.tip${tip}`)}</span>
                  <span className="welcome-tip-body">{text(`welcome.tip${tip}Body`)}</span>
                </li>
              ))}
            </ul>
          </>
        )}
        {loaded && !empty && waiting.length > 0 && (
          <>
            <h3 className="welcome-heading">{text("welcome.waiting")}</h3>
            <ul className="chat-list">
              {waiting.map((chat) => {
                const name = chatName(chat, text);
                return (
                  <li key={chat.id}>
                    <button type="button" className="chat-row" onClick={() => void showChat(chat.id)}>
                      <Avatar id={chat.id} name={name} photoUrl={photoUrl(chatPhotoId(chat))} />
                      <bdi className="chat-row-name">{name}</bdi>
                      <Badge>{badgeText(chat.unread_count)}</Badge>
                    </button>
                  </li>
                );
              })}
            </ul>
          </>
        )}
        {loaded && !empty && waiting.length === 0 && <p className="welcome-body">{text("welcome.caughtUp")}</p>}
        {offers.actions.length > 0 && (
          <div className="welcome-actions">
            {offers.actions.includes("start") && (
              <button type="button" className="button primary" onClick={() => openNewChat("chat")}>
                {text(empty ? "welcome.startFirst" : "welcome.start")}
              </button>
            )}
            {offers.actions.includes("find") && (
              <button type="button" className="button" onClick={() => setPalette(true)}>
                {text("welcome.find")}
              </button>
            )}
          </div>
        )}
      </div>
    </section>
  );
}

// The banner that says an administrator changed the person's username, until it is dismissed.

import { useText } from "../i18n";
import { useStore } from "../lib/store";
import type { Me } from "../stores/authStore";
import { dismissUsernameNotice, usernameNotice } from "../stores/usernameNotice";
import { ltr } from "../settings/ltr";

export function UsernameBanner({ me }: { me: Me }) {
  const text = useText();
  const notice = useStore(usernameNotice, (s) => s.adminSet);
  if (!notice || notice.userId !== me.id || notice.username !== me.username) return null;
  return (
    <div className="username-banner" role="alert">
      <p>{text("username.adminChanged", { name: ltr(`@${notice.username}`) })}</p>
      <button type="button" className="button" onClick={dismissUsernameNotice}>
        {text("username.dismiss")}
      </button>
    </div>
  );
}

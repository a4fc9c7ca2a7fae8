// The person's menu under the sidebar's avatar: who is signed in, their status, the profile.

import { IconButton } from "../widgets/IconButton";
import { useState } from "react";
import { accountApi } from "../commands";
import { showFailure } from "../stores/toastStore";
import { useText } from "../i18n";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { chatStore } from "../stores/chatStore";
import { openSettings } from "../stores/shellStore";
import { useStore } from "../lib/store";
import type { Me } from "../stores/authStore";
import { readStatus, statusInForce } from "../stores/status.rules";
import { applyAnswer } from "../stores/useMe";
import { lazyPart } from "../widgets/lazyPart";
import { useMenuButton } from "./useMenuButton";

const StatusDialog = lazyPart(() => import("../settings/StatusDialog").then((m) => m.StatusDialog));

async function clearStatus(): Promise<void> {
  try {
    applyAnswer(await accountApi.setStatus(null));
  } catch (caught) {
    showFailure(caught);
  }
}

export function ProfileMenu({ me }: { me: Me }) {
  const text = useText();
  const { open, menu, button, toggle, onMenuKeyDown, act } = useMenuButton();
  const [editing, setEditing] = useState(false);
  const hasStatus = statusInForce(readStatus(me.custom_status), Date.now());
  // The person is online to the others while the live connection stands.
  const online = useStore(chatStore, (s) => s.status === "online");
  return (
    <div className="profile-menu-anchor">
      <IconButton
        ref={button}
        className="icon-button avatar-button"
        label={text("profile.menu")}
        aria-haspopup="menu"
        expanded={open}
        data-online={online || undefined}
        onClick={toggle}
      >
        <Avatar id={me.id} name={me.display_name} photoUrl={photoUrl(me.photo?.id)} size="sm" />
      </IconButton>
      {open && (
        <div
          ref={menu}
          className="row-menu profile-menu"
          role="menu"
          aria-label={text("profile.menu")}
          onKeyDown={onMenuKeyDown}
        >
          <div className="profile-menu-who">
            <Avatar id={me.id} name={me.display_name} photoUrl={photoUrl(me.photo?.id)} size="md" />
            <div>
              <p className="profile-card-name">{me.display_name}</p>
              <p className="settings-row-note">
                <span dir="ltr">@{me.username}</span>
              </p>
            </div>
          </div>
          <button type="button" role="menuitem" onClick={act(() => setEditing(true))}>
            {text(hasStatus ? "status.change" : "status.set")}
          </button>
          {hasStatus && (
            <button type="button" role="menuitem" onClick={act(() => void clearStatus())}>
              {text("status.clear")}
            </button>
          )}
          <button type="button" role="menuitem" onClick={act(() => openSettings("profile"))}>
            {text("profile.edit")}
          </button>
          <button type="button" role="menuitem" onClick={act(() => openSettings("profile"))}>
            {text("settings.title")}
          </button>
        </div>
      )}
      {editing && <StatusDialog me={me} onClose={() => setEditing(false)} />}
    </div>
  );
}

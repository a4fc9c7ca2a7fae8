import { useState } from "react";
import { initials } from "../i18n";
import { avatarTone } from "./avatarTone";
import "./avatar.css";

// A round mark in the tone fixed by the id: the photo at `photoUrl` when one is given and it
// loads, over the initials of the name, which show while it loads and stay when it cannot be
// read. `online` adds the presence dot at the end corner.
export function Avatar({
  id,
  name,
  photoUrl = null,
  online = false,
  size = "md",
}: {
  id: string;
  name: string;
  photoUrl?: string | null;
  online?: boolean;
  size?: "sm" | "md" | "lg";
}) {
  // Kept per address, so a new photo is tried afresh.
  const [loaded, setLoaded] = useState<string | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  const shown = photoUrl !== null && photoUrl === loaded;
  return (
    <span
      className="avatar"
      data-size={size}
      data-tone={avatarTone(id)}
      data-photo={shown ? "" : undefined}
      data-online={online ? "" : undefined}
      aria-hidden="true"
    >
      {initials(name)}
      {photoUrl !== null && photoUrl !== failed && (
        <img
          className="avatar-photo"
          src={photoUrl}
          alt=""
          loading="lazy"
          decoding="async"
          onLoad={() => setLoaded(photoUrl)}
          onError={() => setFailed(photoUrl)}
        />
      )}
    </span>
  );
}

import { initials } from "../i18n";
import { avatarTone } from "./avatarTone";

// A round mark with the initials of the name in the tone fixed by the id.
export function Avatar({ id, name, size = "md" }: { id: string; name: string; size?: "sm" | "md" | "lg" }) {
  return (
    <span className="avatar" data-size={size} data-tone={avatarTone(id)} aria-hidden="true">
      {initials(name)}
    </span>
  );
}

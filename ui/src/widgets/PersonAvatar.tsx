import { useStore } from "../lib/store";
import { userIndex } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { Avatar } from "./Avatar";
import { photoUrl } from "../commands";

// The avatar of a person known only by id (a sender, a reader, a replier): their photo as the
// chat store holds it, else initials. Only a change of that photo draws it again.
export function PersonAvatar({ id, name, size }: { id: string; name: string; size?: "sm" | "md" | "lg" }) {
  const photo = useStore(chatStore, (s) => userIndex(s).get(id)?.photo?.id ?? null);
  return <Avatar id={id} name={name} photoUrl={photoUrl(photo)} size={size} />;
}

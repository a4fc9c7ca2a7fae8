import type { InviteCode, Invites } from "../answers";
import { invokeCommand } from "../invoke";

export const invitesApi = {
  mine: () => invokeCommand<Invites>("my_invites"),
  create: () => invokeCommand<InviteCode>("create_invite"),
  revoke: (code: string) => invokeCommand<null>("revoke_invite", { code }),
};

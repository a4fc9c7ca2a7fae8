import { invokeCommand } from "../invoke";

export const invitesApi = {
  mine: () => invokeCommand<unknown>("my_invites"),
  create: () => invokeCommand<unknown>("create_invite"),
  revoke: (code: string) => invokeCommand<null>("revoke_invite", { code }),
};

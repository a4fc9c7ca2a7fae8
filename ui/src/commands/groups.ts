import { accountApi } from "./api/accountApi";
import { callApi, callWindowApi } from "./api/callApi";
import { chatApi } from "./api/chatApi";
import { e2eApi } from "./api/e2eApi";
import { filesApi, photoApi } from "./api/filesApi";
import { foldersApi } from "./api/foldersApi";
import { invitesApi } from "./api/invitesApi";
import { securityApi } from "./api/securityApi";
import { generalApi, notifyPrefsApi } from "./api/settingsApi";
import { signupApi } from "./api/signupApi";
import { stickersApi } from "./api/stickersApi";

// The fourteen groups by name; each method invokes exactly one command.
export const commandGroups = {
  accountApi,
  notifyPrefsApi,
  generalApi,
  chatApi,
  filesApi,
  stickersApi,
  photoApi,
  securityApi,
  foldersApi,
  e2eApi,
  callApi,
  callWindowApi,
  signupApi,
  invitesApi,
};

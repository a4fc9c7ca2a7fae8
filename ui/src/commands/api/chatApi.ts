import { chatMembers } from "./chatMembers";
import { chatMessages } from "./chatMessages";
import { chatPeople } from "./chatPeople";
import { chatSpaces } from "./chatSpaces";
import { chatThreads } from "./chatThreads";
import { chatTimeline } from "./chatTimeline";

// One group for the views, written in parts by concern.
export const chatApi = {
  ...chatTimeline,
  ...chatMessages,
  ...chatThreads,
  ...chatPeople,
  ...chatSpaces,
  ...chatMembers,
};

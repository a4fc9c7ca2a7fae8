// The folders the settings page offers while fewer than ten exist, unless one has the name.

import { newFolderDef, type FolderDef } from "./folderEditor.rules";

export interface Suggestion {
  name: "folders.suggestWork" | "folders.suggestPeople" | "folders.suggestNew";
  body: "folders.suggestWorkBody" | "folders.suggestPeopleBody" | "folders.suggestNewBody";
  def: Omit<FolderDef, "name">;
}

const base = newFolderDef();

export const suggestions: readonly Suggestion[] = [
  {
    name: "folders.suggestWork",
    body: "folders.suggestWorkBody",
    def: { ...base, icon: "briefcase", include_types: ["group"] },
  },
  {
    name: "folders.suggestPeople",
    body: "folders.suggestPeopleBody",
    def: { ...base, icon: "users", include_types: ["dm"] },
  },
  {
    name: "folders.suggestNew",
    body: "folders.suggestNewBody",
    def: { ...base, icon: "inbox", include_types: ["dm", "group"], exclude_read: true },
  },
];

export function suggestionsFor(
  held: readonly { name: string }[],
  nameOf: (key: Suggestion["name"]) => string,
  max: number,
): Suggestion[] {
  if (held.length >= max) return [];
  const taken = new Set(held.map((folder) => folder.name.trim().toLowerCase()));
  return suggestions.filter((s) => !taken.has(nameOf(s.name).trim().toLowerCase()));
}

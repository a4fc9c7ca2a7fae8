// Features the window offers from more than one place, and whether this version of the app has
// them. An area whose feature is missing says so when opened; an offer whose only use would be
// to lead there is left out. Each turns true when its view lands.

export type Feature = "newChat" | "palette" | "sendFiles" | "voiceNotes";

export const builtFeatures: Readonly<Record<Feature, boolean>> = {
  newChat: false,
  palette: true,
  sendFiles: false,
  voiceNotes: false,
};

export const isBuilt = (feature: Feature): boolean => builtFeatures[feature];

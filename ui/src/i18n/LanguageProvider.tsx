// The page's language for every view under one subscription to its store: a long timeline mounts
// and drops dozens of rows a frame while it scrolls, and a subscription of each of their parts
// would cost each of them an effect and a listener.

import { createContext, useSyncExternalStore, type ReactNode } from "react";
import { languageStore, type Language } from "./language";

export const LanguageContext = createContext<Language | null>(null);

export function LanguageProvider({ children }: { children: ReactNode }) {
  const lang = useSyncExternalStore(languageStore.subscribe, () => languageStore.getState().lang);
  return <LanguageContext.Provider value={lang}>{children}</LanguageContext.Provider>;
}

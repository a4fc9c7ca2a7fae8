// Module start-up, before anything is drawn: language, edition, theme, focus rings, look and
// the web view guards; for the main window its start (the session's restore, the window shown),
// then the application this window runs, drawn once the language's texts are in (a table other
// than English is fetched first, so the page never shows English or the texts' keys before it).

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { CallApp, MainApp } from "./App";
import { currentLanguage, LanguageProvider, languageStore, storedLanguage } from "./i18n";
import { loadTextFonts, startLook, startTheme } from "./look";
import { edition } from "./startup/edition";
import { startMainWindow } from "./startup/mainWindow";
import { chosenView, installQuietFocus, installWebViewGuards } from "./startup/webViewGuards";
import { showLanguageFailure } from "./stores/toastStore";

const documentElement = document.documentElement;
const languageShown = languageStore.start();
documentElement.dataset.edition = edition;
startTheme();
installQuietFocus();
startLook();
installWebViewGuards();

const view = chosenView(window.location.search);
if (view === "call") documentElement.dataset.view = "call";
else startMainWindow();
// After the main window's start, so that the program begins on the session's restore first; the
// first render waits for the faces, which a layout without them resolves from the system's fonts.
const facesIn = loadTextFonts(storedLanguage());

function render(): void {
  const root = document.getElementById("root");
  if (!root) return;
  // Asked again: WebKit sets the faces back to unloaded when the document's language changes.
  loadTextFonts(currentLanguage());
  createRoot(root).render(
    <StrictMode>
      <LanguageProvider>{view === "call" ? <CallApp /> : <MainApp />}</LanguageProvider>
    </StrictMode>,
  );
}

// A table that cannot be loaded leaves the page in English, which says so.
Promise.all([languageShown, facesIn]).then(render, () => {
  render();
  showLanguageFailure();
});

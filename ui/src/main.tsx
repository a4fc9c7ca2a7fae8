// Module start-up, before anything is drawn: language, edition, theme, focus rings, look and
// the web view guards; for the main window its start (the session's restore, the window shown),
// then the application this window runs.

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { CallApp, MainApp } from "./App";
import { LanguageProvider, languageStore } from "./i18n";
import { startLook, startTheme } from "./look";
import { edition } from "./startup/edition";
import { startMainWindow } from "./startup/mainWindow";
import { chosenView, installQuietFocus, installWebViewGuards } from "./startup/webViewGuards";

const documentElement = document.documentElement;
languageStore.start();
documentElement.dataset.edition = edition;
startTheme();
installQuietFocus();
startLook();
installWebViewGuards();

const view = chosenView(window.location.search);
if (view === "call") documentElement.dataset.view = "call";
else startMainWindow();

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <LanguageProvider>{view === "call" ? <CallApp /> : <MainApp />}</LanguageProvider>
    </StrictMode>,
  );
}

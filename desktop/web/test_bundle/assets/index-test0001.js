// Stand-in for the page when it has not been built: shows the window through the bridge.
const root = document.getElementById("root");
if (root) root.textContent = "Zelto";
const bridge = window.__zelto;
if (bridge && typeof bridge.invoke === "function") {
  bridge.invoke("window_ready").catch(() => {});
}

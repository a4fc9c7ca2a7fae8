// Whether the web view can run a call's media: peer connections and encoded-frame transforms,
// which carry the frame encryption. Without them the page offers no calls and says so.

export function callsSupported(scope: object = globalThis): boolean {
  const has = (name: string) => typeof (scope as Record<string, unknown>)[name] === "function";
  return has("RTCPeerConnection") && has("RTCRtpScriptTransform");
}

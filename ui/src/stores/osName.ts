// The system's name as the texts say it ("Like {os}"): the shell's answer once it came, the
// browser's own idea until then.

import { useEffect, useState } from "react";
import { accountApi } from "../commands";

export function osName(platform: string): string {
  if (platform === "macos") return "macOS";
  if (platform === "linux") return "Linux";
  return "Windows";
}

function guessedPlatform(): string {
  const agent = globalThis.navigator?.userAgent ?? "";
  if (/Mac OS X|Macintosh/.test(agent)) return "macos";
  if (/Windows/.test(agent)) return "windows";
  return "linux";
}

let answered: string | null = null;

export function useOsName(): string {
  const [platform, setPlatform] = useState(answered ?? guessedPlatform());
  useEffect(() => {
    if (answered) return;
    let live = true;
    accountApi
      .appInfo()
      .then((info) => {
        answered = info.platform;
        if (live) setPlatform(info.platform);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  return osName(platform);
}

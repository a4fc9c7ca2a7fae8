// Where each chat was left, for as long as the page runs.

import type { Uuid } from "../commands";
import type { ScrollAnchor } from "./timeline.rules";

export const anchorCache = new Map<Uuid, ScrollAnchor | null>();

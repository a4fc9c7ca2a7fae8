// The page shows a language only once its table is in; the unit tests read Arabic texts without
// switching to it, so each test file starts with every table loaded.
import { loadTable } from "./textTables";

await loadTable("ar");

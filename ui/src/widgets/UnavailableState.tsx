import { useText } from "../i18n";
import { EmptyState } from "./EmptyState";

// What an area shows in place of a feature this version of the app does not have yet, in the
// words of the error its commands answer. The area keeps its own title and way back around it.
export function UnavailableState() {
  const text = useText();
  return <EmptyState icon="info" title={text("error.client.unavailable")} />;
}

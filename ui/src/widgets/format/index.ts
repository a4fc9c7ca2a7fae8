export { FormattedText, type FormattedTextProps } from "./FormattedText";
export { inlineRuns, splitBlocks, withoutFences, runCopyEntry, mentionUsername, type TextRun } from "./format.rules";

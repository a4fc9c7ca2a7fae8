// Fixed when the page is built; this build is the standard edition, without spaces.
export const edition = "standard" as const;

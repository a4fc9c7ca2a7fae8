// Which items the field menu offers for a field in its present state.

export type FieldMenuItem = "cut" | "copy" | "paste" | "selectAll";

export interface FieldState {
  editable: boolean; // neither read-only nor disabled
  password: boolean;
  selected: string;
  empty: boolean;
}

export function fieldMenuItems({ editable, password, selected, empty }: FieldState): Record<FieldMenuItem, boolean> {
  const hasSelection = selected !== "";
  return {
    cut: editable && !password && hasSelection,
    copy: !password && hasSelection,
    paste: editable,
    selectAll: !empty,
  };
}

export const fieldMenuShortcuts: Record<FieldMenuItem, string> = {
  cut: "mod+X",
  copy: "mod+C",
  paste: "mod+V",
  selectAll: "mod+A",
};

// A button shown as an icon: one text is both its accessible name and its tooltip. While the
// menu or panel it opened is open it has no tooltip, which would otherwise stay over what it
// opened (WebKitGTK keeps a title's tooltip up until the pointer moves off the button).

import { forwardRef, type ButtonHTMLAttributes, type ReactNode } from "react";
import "./iconButton.css";

export interface IconButtonProps extends Omit<
  ButtonHTMLAttributes<HTMLButtonElement>,
  "aria-label" | "title" | "aria-expanded" | "children"
> {
  label: string;
  // For a button that opens something: whether that is open now.
  expanded?: boolean;
  children: ReactNode;
}

export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(function IconButton(
  { label, expanded, className, type = "button", children, ...rest },
  ref,
) {
  return (
    <button
      ref={ref}
      type={type}
      className={className ?? "icon-button"}
      aria-label={label}
      title={expanded ? undefined : label}
      aria-expanded={expanded}
      {...rest}
    >
      {children}
    </button>
  );
});

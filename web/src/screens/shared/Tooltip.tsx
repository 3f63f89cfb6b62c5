import type { ReactNode } from "react";

/** A label shown to the right of its control on hover (side-navigation style, no arrow). */
export function Tooltip({ text, children }: { text: string; children: ReactNode }) {
  return (
    <div className="zc-tip-anchor">
      {children}
      <span className="zc-tip" role="tooltip">
        {text}
      </span>
    </div>
  );
}

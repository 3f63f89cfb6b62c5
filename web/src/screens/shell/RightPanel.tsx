import type { ReactNode } from "react";

/** The 350 px column beside every tab; its cards come with the quests and rewards screens. */
export function RightPanel({ children }: { children?: ReactNode }) {
  return (
    <aside className="zc-right-panel" data-right-panel>
      {children}
    </aside>
  );
}

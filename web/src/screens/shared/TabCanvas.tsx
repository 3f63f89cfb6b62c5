import type { ReactNode } from "react";

/** The rounded, inset canvas every main tab draws on. */
export function TabCanvas({ tab, children }: { tab: string; children: ReactNode }) {
  return (
    <section className="zc-canvas" data-tab-view={tab}>
      {children}
    </section>
  );
}

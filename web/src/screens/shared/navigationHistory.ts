// Back/forward history between the main tabs; lives in memory for the page's life.
import { t } from "../../i18n/translate";

export const MAIN_TABS = ["home", "games", "quests", "rewards"] as const;
export type TabId = (typeof MAIN_TABS)[number];

export interface NavHistory {
  readonly entries: readonly TabId[];
  readonly position: number;
}

export const initialHistory: NavHistory = { entries: ["home"], position: 0 };

export function activeTab(h: NavHistory): TabId {
  return h.entries[h.position] ?? "home";
}

export function navigate(h: NavHistory, tab: TabId): NavHistory {
  if (activeTab(h) === tab) return h;
  const entries = [...h.entries.slice(0, h.position + 1), tab];
  return { entries, position: entries.length - 1 };
}

export function stepBack(h: NavHistory): NavHistory {
  return canGoBack(h) ? { ...h, position: h.position - 1 } : h;
}

export function stepForward(h: NavHistory): NavHistory {
  return canGoForward(h) ? { ...h, position: h.position + 1 } : h;
}

export function canGoBack(h: NavHistory): boolean {
  return h.position > 0;
}

export function canGoForward(h: NavHistory): boolean {
  return h.position < h.entries.length - 1;
}

/** "Home" for `home`; another name as it is, capitalised. */
export function tabLabel(tab: string): string {
  if ((MAIN_TABS as readonly string[]).includes(tab)) return t(`nav.${tab as TabId}`);
  return tab.charAt(0).toUpperCase() + tab.slice(1);
}

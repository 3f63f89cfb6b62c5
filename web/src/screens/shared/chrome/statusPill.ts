import { t } from "../../../i18n/translate";

export interface SessionLike {
  isActive?: unknown;
  gameName?: unknown;
}

export interface StatusPill {
  live: boolean;
  text: string;
}

export function statusPill(session: SessionLike | null | undefined): StatusPill {
  if (session && session.isActive === true) {
    const name = typeof session.gameName === "string" ? session.gameName : "";
    return { live: true, text: t("chrome.liveTracking", { game: name }) };
  }
  return { live: false, text: t("chrome.readyToTrack") };
}

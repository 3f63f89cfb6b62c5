import type { Message } from "./catalogue";

/**
 * The English texts. Every language's catalogue has the same keys; a count's text lists the
 * forms its language needs (English: one and other) and names the number as {count}.
 */
export const en = {
  "onboarding.gamesFound": { one: "{count} installed game found", other: "{count} installed games found" },
  "onboarding.installedGroup": "INSTALLED ON THIS PC ({count})",
  "onboarding.moreGroup": "MORE SUPPORTED GAMES ({count})",
  "onboarding.continueSelected": "Continue ({count} selected)",
  "hud.minutes": { one: "{count} min", other: "{count} mins" },
  "nav.questsOpen": "Quests, {count} open",
  "home.pinnedCount": "{count} pinned",
  "games.readyCount": "{count} ready",
  "friends.listTab": "My Friends ({count})",
  "friends.statsMinutes": "{count} min played",
  "friends.statsHours": "{count} h played",
  "friends.statsQuests": { one: "{count} quest", other: "{count} quests" },
  "friends.statsEarned": "{zc} ZC earned",
  "settings.detectedGames": "Detected on this PC ({count})",
  "settings.missingGames": "Not Installed ({count})",
} as const satisfies Record<string, Message>;

export type MessageKey = keyof typeof en;

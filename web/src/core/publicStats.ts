// "Show my stats on my public profile": the signed-in user's choice lives on their account (the
// server shows their figures to others only while it is on); the guest's stays on this PC.
import { authRecord, setPublicStats } from "./backend";
import { listen } from "./events";
import { logger } from "./logger";
import { readSetting, writeSetting } from "./settings";

export const PUBLIC_STATS = "public_stats" as const;

/** The account's choice, or null when the held record does not carry one. */
function accountChoice(userId: string): boolean | null {
  const record = authRecord();
  return record && record.id === userId && typeof record.public_stats === "boolean" ? record.public_stats : null;
}

/** Takes the signed-in user's choice from their account into the setting: the account wins. */
export function adoptAccountChoice(userId: string): void {
  const choice = accountChoice(userId);
  if (choice !== null && readSetting(PUBLIC_STATS) !== choice) writeSetting(PUBLIC_STATS, choice);
}

/**
 * Writes each change of the setting to the account of the user `signedInId` names (null for
 * the guest). Changes made while a write is on its way are sent after it, the last one winning;
 * a write the server refuses or never answers puts the switch back to the account's choice.
 * Returns the function that stops listening.
 */
export function startPublicStatsSync(signedInId: () => string | null): () => void {
  let sending = false;
  const send = async () => {
    if (sending) return;
    sending = true;
    try {
      for (;;) {
        const userId = signedInId();
        if (!userId) return;
        const held = accountChoice(userId);
        const wanted = readSetting(PUBLIC_STATS);
        if (held === null || held === wanted) return;
        try {
          const record = await setPublicStats(userId, wanted);
          // A server that does not keep the choice would be asked again and again.
          if (record.public_stats !== wanted) return;
        } catch (err) {
          logger.warn("settings", "Could not keep the public stats choice on the account", { err: String(err) });
          // Changed again meanwhile: that change is sent next.
          if (readSetting(PUBLIC_STATS) !== wanted) continue;
          if (signedInId() === userId) writeSetting(PUBLIC_STATS, held);
          return;
        }
      }
    } finally {
      sending = false;
    }
  };
  return listen("zephi_setting_change", (detail) => {
    if (detail.key === PUBLIC_STATS) void send();
  });
}

import { useEffect, useState } from "react";
import { CircleCheck, History } from "lucide-react";
import { loadSessionHistory } from "../../../core/play";
import { listen } from "../../../core/events";
import type { SessionHistoryEntry } from "../../../core/play";
import { sessionRowDetail, sessionRowEarned } from "./gamesLogic";
import { t } from "../../../i18n/translate";

/** Finished play sessions, newest first; follows the history as sessions are recorded. */
export function VerifiedSessions() {
  const [entries, setEntries] = useState<SessionHistoryEntry[]>(loadSessionHistory);
  useEffect(
    () =>
      listen("zephi_sessions_history_updated", (list) =>
        setEntries(Array.isArray(list) ? list : loadSessionHistory()),
      ),
    [],
  );
  return (
    <section className="zc-card zc-sessions-card" data-verified-sessions aria-labelledby="zc-sessions-heading">
      <div className="zc-section-head">
        <h2 id="zc-sessions-heading" className="zc-section-title">
          <History size={18} aria-hidden="true" /> {t("games.verifiedSessions")}
        </h2>
        <span className="zc-sessions-caption">{t("games.ledgerVerified")}</span>
      </div>
      {entries.length === 0 ? (
        <p className="zc-empty-line" data-sessions-empty>
          {t("games.noSessions")}
        </p>
      ) : (
        <ul className="zc-stack">
          {entries.slice(0, 30).map((entry, i) => (
            <li key={`${entry.id}-${i}`} className="zc-session-row" data-session-row>
              <span className="zc-session-left">
                <span className="zc-session-game">{entry.gameName}</span>
                <span className="zc-session-detail">{sessionRowDetail(entry)}</span>
              </span>
              <span className="zc-session-right">
                <span className="zc-session-earned">{sessionRowEarned(entry)}</span>
                <span className="zc-verified-badge">
                  <CircleCheck size={13} aria-hidden="true" /> {t("games.verified")}
                </span>
              </span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

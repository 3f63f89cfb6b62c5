import { useEffect } from "react";
import { RefreshCw } from "lucide-react";
import { GAMES_TAB_LIST, launchGame, SUPPORTED_GAMES } from "../../core/games";
import { hideBroken } from "../shared/images";
import { TabCanvas } from "../shared/TabCanvas";
import { PlaytimeLines } from "../shared/games/PlaytimeLines";
import { useGamePlaytime } from "../shared/games/useGamePlaytime";
import { useInstalledGames } from "../shared/games/useInstalledGames";
import "../shared/games/games.css";
import { t } from "../../i18n/translate";

function launchById(id: string): void {
  const entry = SUPPORTED_GAMES.find((game) => game.id === id);
  if (entry) launchGame(entry);
}

/** Every supported game with its installed state; installed cards launch their game. */
export function GamesTab() {
  const { installedIds, scanning, scan } = useInstalledGames();
  const playtimeOf = useGamePlaytime();
  // The first scan runs quietly: the button keeps reading "Scan PC".
  useEffect(() => scan(false), [scan]);

  return (
    <TabCanvas tab="games">
      <div className="zc-games" data-games-tab>
        <div className="zc-page-head">
          <div>
            <h1 className="zc-page-title">{t("games.supportedGames")}</h1>
            <p className="zc-page-sub">{t("games.supportedSub")}</p>
          </div>
          <button
            type="button"
            className={`zc-btn zc-scan-btn${scanning ? " zc-spinning" : ""}`}
            disabled={scanning}
            data-scan-pc
            onClick={() => scan(true)}
          >
            <RefreshCw size={16} aria-hidden="true" />
            {scanning ? t("games.scanning") : t("games.scanPc")}
          </button>
        </div>
        <ul className="zc-games-grid">
          {GAMES_TAB_LIST.map((game) => {
            const installed = installedIds.includes(game.id);
            const body = (
              <>
                <span className="zc-cover zc-games-cover">
                  <img src={game.cover} alt="" draggable={false} onError={hideBroken} />
                </span>
                <span className="zc-game-name" title={game.name}>
                  {game.name}
                </span>
                <PlaytimeLines playtime={playtimeOf(game.id)} className="zc-games-time" />
                {installed ? (
                  <span className="zc-games-ready">{t("games.ready")}</span>
                ) : (
                  <span className="zc-pill zc-pill-muted zc-games-missing">{t("games.notInstalled")}</span>
                )}
              </>
            );
            return (
              <li key={game.id} className="zc-games-item" data-games-card={game.id} data-installed={installed}>
                {installed ? (
                  <button type="button" className="zc-games-card" onClick={() => launchById(game.id)}>
                    {body}
                  </button>
                ) : (
                  <div className="zc-games-card">{body}</div>
                )}
              </li>
            );
          })}
        </ul>
      </div>
    </TabCanvas>
  );
}

import { useEffect } from "react";
import { Heart, RefreshCw } from "lucide-react";
import { launchGame } from "../../../core/games";
import { t } from "../../../i18n/translate";
import { hideBroken } from "../images";
import { installedEntries, readOnboardingGames, readyCount, shownTier, shownTime } from "./gamesLogic";
import { PlaytimeLines } from "./PlaytimeLines";
import { useGamePlaytime } from "./useGamePlaytime";
import { useInstalledGames } from "./useInstalledGames";

export interface MyGamesProps {
  favoriteIds: readonly string[];
  onToggleFavorite: (gameId: string) => void;
  lastScannedText: string;
}

/** The games found on this PC, with Play and pin; shows the onboarding's pick until the first scan answers. */
export function MyGames({ favoriteIds, onToggleFavorite, lastScannedText }: MyGamesProps) {
  const { installedIds, scanning, scan } = useInstalledGames(readOnboardingGames);
  useEffect(() => scan(true), [scan]);
  const games = installedEntries(installedIds);
  const playtimeOf = useGamePlaytime();

  return (
    <section className="zc-home-section" data-my-games aria-labelledby="zc-mygames-heading">
      <div className="zc-section-head">
        <h2 id="zc-mygames-heading" className="zc-section-title">
          {t("games.myGames")} <span className="zc-pill zc-count-pill" data-ready-count>{t("games.readyCount", { count: readyCount(installedIds) })}</span>
        </h2>
        <span className="zc-mygames-scan">
          <span className="zc-dim">{t("games.lastScanned", { when: shownTime(lastScannedText) })}</span>
          <button
            type="button"
            className={`zc-rescan${scanning ? " zc-spinning" : ""}`}
            title={t("games.rescan")}
            aria-label={t("games.rescan")}
            disabled={scanning}
            data-rescan
            onClick={() => scan(true)}
          >
            <RefreshCw size={14} aria-hidden="true" />
          </button>
        </span>
      </div>
      {games.length > 0 ? (
        <div className="zc-mygames-grid">
          {games.map((game) => {
            const pinned = favoriteIds.includes(game.id);
            const heartTitle = pinned ? t("games.removeFavorite") : t("games.addFavorite");
            return (
              <article key={game.id} className="zc-card zc-mygame-card" data-my-game={game.id}>
                <button
                  type="button"
                  className="zc-mygame-thumb"
                  aria-label={t("games.launch", { game: game.name })}
                  onClick={() => launchGame(game)}
                >
                  <img src={game.defaultCover} alt="" draggable={false} onError={hideBroken} />
                </button>
                <div className="zc-mygame-body">
                  <div className="zc-mygame-top">
                    <span className="zc-mygame-name" title={game.name}>
                      {game.name}
                    </span>
                    <button
                      type="button"
                      className={`zc-mygame-heart${pinned ? " zc-pinned" : ""}`}
                      title={heartTitle}
                      aria-label={t("games.heartLabel", { action: heartTitle, game: game.name })}
                      aria-pressed={pinned}
                      data-heart={game.id}
                      onClick={() => onToggleFavorite(game.id)}
                    >
                      <Heart size={16} fill={pinned ? "#ef4444" : "none"} aria-hidden="true" />
                    </button>
                  </div>
                  <span className="zc-mygame-tier">{shownTier(game.tier)}</span>
                  <PlaytimeLines playtime={playtimeOf(game.id)} className="zc-mygame-time" />
                  <div className="zc-mygame-foot">
                    <span className="zc-pill zc-pill-success">{t("games.ready")}</span>
                    <button type="button" className="zc-btn zc-play-btn" data-play={game.id} onClick={() => launchGame(game)}>
                      {t("games.play")}
                    </button>
                  </div>
                </div>
              </article>
            );
          })}
        </div>
      ) : (
        !scanning && (
          <p className="zc-empty-line" data-my-games-empty>
            {t("games.noInstalled")}
          </p>
        )
      )}
    </section>
  );
}

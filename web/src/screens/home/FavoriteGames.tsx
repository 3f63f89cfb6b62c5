import { useRef, useState } from "react";
import { Gamepad2, Heart, X } from "lucide-react";
import { coverFor, launchGame, SUPPORTED_GAMES, type GameEntry } from "../../core/games";
import { trackedMinutes } from "../../core/activityDays";
import { roundTo } from "../../core/ledger";
import { gameTotals, startSession, stopSession } from "../../core/play";
import { t } from "../../i18n/translate";
import { favouriteStatusLine, isSessionOf, pinnedGames, SUGGESTED_GAMES } from "./homeLogic";
import { shownTier } from "../shared/games/gamesLogic";
import { hideBroken } from "../shared/images";
import { useLiveSession } from "./useDashboardStats";
import { DIALOG_LAYER, useDismiss } from "../shared/useDismiss";

export interface FavoriteGamesProps {
  userId: string;
  favoriteIds: readonly string[];
  onToggleFavorite: (gameId: string) => void;
}

function PortraitCard({ game, userId, onUnpin }: { game: GameEntry; userId: string; onUnpin: () => void }) {
  const session = useLiveSession();
  const active = isSessionOf(session, game.id);
  const totals = gameTotals(game.id);
  // Summed over every day, not only the sessions the history list still holds.
  const hours = Math.max(totals.hours, roundTo(trackedMinutes(game.id) / 60, 1));
  const status = favouriteStatusLine(session, game.id, { ...totals, hours });
  return (
    <article className={`zc-fav-card${active ? " zc-active" : ""}`} data-fav-card={game.id}>
      <div className="zc-cover zc-fav-cover">
        <img src={coverFor(game.id)} alt="" draggable={false} onError={hideBroken} />
        <button
          type="button"
          className="zc-fav-heart"
          title={t("home.removeFavoriteTitle")}
          aria-label={t("home.removeFavorite", { game: game.name })}
          data-unpin
          onClick={onUnpin}
        >
          <Heart size={14} fill="#ef4444" color="#ef4444" aria-hidden="true" />
        </button>
      </div>
      <div className="zc-game-name" title={game.name}>
        {game.name}
      </div>
      <div className="zc-fav-status" data-fav-status>
        {status}
      </div>
      {active && session ? (
        <button type="button" className="zc-btn zc-fav-btn zc-stop" data-fav-action="stop" onClick={() => stopSession()}>
          {t("home.stop", { minutes: String(session.minutesPlayed) })}
        </button>
      ) : (
        <button
          type="button"
          className="zc-btn zc-fav-btn"
          data-fav-action="launch"
          aria-label={t("home.launchGame", { game: game.name })}
          onClick={() => {
            startSession(game.id, game.name, userId);
            launchGame(game);
          }}
        >
          {t("home.launch")}
        </button>
      )}
    </article>
  );
}

function FavoritesPicker({
  favoriteIds,
  onToggleFavorite,
  onClose,
}: {
  favoriteIds: readonly string[];
  onToggleFavorite: (gameId: string) => void;
  onClose: () => void;
}) {
  const layerRef = useRef<HTMLDivElement>(null);
  // Escape closes it too, and focus goes back to the add card.
  useDismiss(layerRef, onClose);
  return (
    // Pointer-only: the keyboard closes the picker with Escape or its close button.
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions
    <div
      ref={layerRef}
      className="zc-picker"
      data-fav-picker
      onClick={(e) => {
        // A press beside the panel, not one that bubbled up from it.
        if (e.target === e.currentTarget) onClose();
      }}
      {...{ [DIALOG_LAYER]: "" }}
    >
      <div className="zc-picker-panel" role="dialog" aria-label={t("home.manageFavorites")}>
        <div className="zc-picker-head">
          <h3>{t("home.manageFavorites")}</h3>
          <button type="button" className="zc-picker-close" aria-label={t("home.close")} title={t("home.close")} onClick={onClose}>
            <X size={16} aria-hidden="true" />
          </button>
        </div>
        <p className="zc-picker-line">{t("home.pickerLine")}</p>
        <ul className="zc-picker-list">
          {SUPPORTED_GAMES.map((game) => {
            const pinned = favoriteIds.includes(game.id);
            return (
              <li key={game.id} className="zc-picker-row" data-picker-row={game.id}>
                <img className="zc-picker-thumb" src={coverFor(game.id)} alt="" onError={hideBroken} />
                <span className="zc-picker-text">
                  <span className="zc-picker-name">{game.name}</span>
                  <span className="zc-picker-tier">{shownTier(game.tier)}</span>
                </span>
                <button
                  type="button"
                  className={`zc-picker-toggle${pinned ? " zc-pinned" : ""}`}
                  aria-pressed={pinned}
                  aria-label={t("home.pinGame", { game: game.name })}
                  data-picker-toggle={game.id}
                  onClick={() => onToggleFavorite(game.id)}
                >
                  <Heart
                    size={14}
                    fill={pinned ? "#ef4444" : "none"}
                    color={pinned ? "#ef4444" : "currentColor"}
                    aria-hidden="true"
                  />
                  {pinned ? t("home.pinned") : t("home.pin")}
                </button>
              </li>
            );
          })}
        </ul>
      </div>
    </div>
  );
}

/** The pinned games with launch and live state, the suggestions, the add card and the picker. */
export function FavoriteGames({ userId, favoriteIds, onToggleFavorite }: FavoriteGamesProps) {
  const [pickerOpen, setPickerOpen] = useState(false);
  const pinned = pinnedGames(favoriteIds);
  return (
    <section className="zc-home-section zc-fav-section" data-favorites aria-labelledby="zc-fav-heading">
      <div className="zc-section-head">
        <h2 id="zc-fav-heading" className="zc-section-title">
          {t("home.favoriteGames")} <span className="zc-pill zc-count-pill" data-fav-count>{t("home.pinnedCount", { count: pinned.length })}</span>
        </h2>
        <span className="zc-section-caption">{t("home.favoritesCaption")}</span>
      </div>
      <div className="zc-fav-row">
        {pinned.length === 0 ? (
          <div className="zc-fav-hint" data-fav-hint>
            <p>{t("home.noFavorites")}</p>
            <div className="zc-fav-suggestions">
              {SUGGESTED_GAMES.map((game) => (
                <button
                  key={game.id}
                  type="button"
                  className="zc-suggest-btn"
                  data-suggest={game.id}
                  onClick={() => onToggleFavorite(game.id)}
                >
                  {t("home.suggestPin", { game: game.name })}
                </button>
              ))}
            </div>
          </div>
        ) : (
          pinned.map((game) => (
            <PortraitCard key={game.id} game={game} userId={userId} onUnpin={() => onToggleFavorite(game.id)} />
          ))
        )}
        <button
          type="button"
          className="zc-fav-add"
          title={t("home.pinMoreTitle")}
          aria-expanded={pickerOpen}
          data-fav-add
          onClick={() => setPickerOpen(true)}
        >
          <span className="zc-fav-add-icon">
            <Gamepad2 size={22} aria-hidden="true" />
          </span>
          <span className="zc-fav-add-title">{t("home.pinGames")}</span>
          <span className="zc-fav-add-hint">{t("home.addToFavorites")}</span>
        </button>
      </div>
      {pickerOpen && (
        <FavoritesPicker
          favoriteIds={favoriteIds}
          onToggleFavorite={onToggleFavorite}
          onClose={() => setPickerOpen(false)}
        />
      )}
    </section>
  );
}

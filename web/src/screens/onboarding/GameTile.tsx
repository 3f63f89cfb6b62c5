import { CircleCheck } from "lucide-react";
import type { GameEntry } from "../../core/games";
import { t } from "../../i18n/translate";

export interface GameTileProps {
  game: GameEntry;
  detected: boolean;
  selected: boolean;
  onToggle: (id: string) => void;
}

export function GameTile({ game, detected, selected, onToggle }: GameTileProps) {
  const classes = ["zc-ob-tile", detected ? "zc-detected" : "", selected ? "zc-selected" : ""].filter(Boolean);
  return (
    <button
      type="button"
      className={classes.join(" ")}
      aria-pressed={selected}
      data-game={game.id}
      onClick={() => onToggle(game.id)}
    >
      <span className="zc-ob-cover">
        <img
          src={game.defaultCover}
          alt=""
          loading="lazy"
          // Covers are remote: offline, the tile keeps its plain backdrop instead of a broken picture.
          onError={(e) => (e.currentTarget.style.visibility = "hidden")}
        />
        {detected && (
          <span className="zc-ob-installed">
            <span className="zc-ob-dot" />
            {t("onboarding.installed")}
          </span>
        )}
        <span className="zc-ob-mark" data-selected={selected}>
          {selected ? <CircleCheck size={22} aria-hidden="true" /> : <span className="zc-ob-ring" />}
        </span>
      </span>
      <span className="zc-ob-game-name" title={game.name}>
        {game.name}
      </span>
      <span className="zc-ob-publisher">{game.publisher}</span>
    </button>
  );
}

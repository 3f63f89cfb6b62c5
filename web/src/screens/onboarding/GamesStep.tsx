import { useEffect, useEffectEvent, useRef, useState } from "react";
import { RefreshCw } from "lucide-react";
import { scanInstalledGames, SUPPORTED_GAMES, type GameEntry } from "../../core/games";
import { t } from "../../i18n/translate";
import { GameTile } from "./GameTile";
import { groupGames, mergeDetected, toggleGame } from "./onboardingLogic";

// The toolbar keeps reading "Scanning PC..." this long after a scan returns.
const SCAN_TAIL_MS = 500;

export interface GamesStepProps {
  games: string[];
  onGamesChange: (update: (games: string[]) => string[]) => void;
  onBack: () => void;
  onContinue: () => void;
}

export function GamesStep({ games, onGamesChange, onBack, onContinue }: GamesStepProps) {
  const [scanning, setScanning] = useState(true);
  const [detected, setDetected] = useState<string[]>([]);
  const tail = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const alive = useRef(true);

  // The step opens scanning; "Scan PC" shows it again before asking.
  const runScan = async () => {
    let found: string[] = [];
    try {
      found = await scanInstalledGames();
    } catch {
      found = [];
    }
    if (!alive.current) return;
    setDetected(found);
    if (found.length > 0) onGamesChange((current) => mergeDetected(current, found));
    tail.current = setTimeout(() => {
      if (alive.current) setScanning(false);
    }, SCAN_TAIL_MS);
  };
  const rescan = () => {
    setScanning(true);
    void runScan();
  };
  const firstScan = useEffectEvent(() => void runScan());

  useEffect(() => {
    alive.current = true;
    firstScan();
    return () => {
      alive.current = false;
      if (tail.current !== undefined) clearTimeout(tail.current);
    };
    // Scans once per entry into the step; "Scan PC" asks again.
  }, []);

  const { installed, more } = groupGames(SUPPORTED_GAMES, detected);
  const toggle = (id: string) => onGamesChange((current) => toggleGame(current, id));
  const grid = (list: GameEntry[]) => (
    <div className="zc-ob-grid">
      {list.map((game) => (
        <GameTile
          key={game.id}
          game={game}
          detected={detected.includes(game.id)}
          selected={games.includes(game.id)}
          onToggle={toggle}
        />
      ))}
    </div>
  );

  return (
    <section className="zc-ob-games" data-step="games">
      <header className="zc-ob-head">
        <p className="zc-ob-eyebrow">{t("onboarding.gamesEyebrow")}</p>
        <h1 className="zc-ob-title">{t("onboarding.gamesTitle")}</h1>
        <p className="zc-ob-subtitle">
          {t("onboarding.gamesSubtitle")}
        </p>
      </header>
      <div className="zc-ob-toolbar">
        <span className="zc-ob-scan-status" data-scan-status>
          {scanning ? t("onboarding.scanningPc") : t("onboarding.gamesFound", { count: detected.length })}
        </span>
        <button type="button" className="zc-ob-scan-btn" disabled={scanning} onClick={rescan}>
          <RefreshCw size={14} className={scanning ? "zc-ob-spin" : undefined} aria-hidden="true" />
          {scanning ? t("onboarding.scanning") : t("onboarding.scanPc")}
        </button>
      </div>
      <div className="zc-ob-groups">
        {installed.length > 0 && (
          <div className="zc-ob-group" data-group="installed">
            <p className="zc-ob-group-label">
              <span className="zc-ob-dot zc-ob-dot-lg" />
              {t("onboarding.installedGroup", { count: installed.length })}
            </p>
            {grid(installed)}
          </div>
        )}
        <div className="zc-ob-group" data-group="more">
          <p className="zc-ob-group-label">{t("onboarding.moreGroup", { count: more.length })}</p>
          {grid(more)}
        </div>
      </div>
      <nav className="zc-ob-nav">
        <button type="button" className="zc-ob-plain" onClick={onBack}>
          {t("onboarding.back")}
        </button>
        <button type="button" className="zc-ob-primary zc-ob-continue" disabled={scanning} onClick={onContinue}>
          {scanning ? t("onboarding.scanningPc") : t("onboarding.continueSelected", { count: games.length })}
        </button>
      </nav>
    </section>
  );
}

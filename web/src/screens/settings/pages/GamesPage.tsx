import { useCallback, useEffect, useRef, useState } from "react";
import { RefreshCw } from "lucide-react";
import { scanInstalledGames, SUPPORTED_GAMES } from "../../../core/games";
import { trackSettingKey } from "../../../core/settings";
import { t } from "../../../i18n/translate";
import { PreferenceToggle, Row, SecondaryButton, SectionHeading } from "../parts";
import { PREFERENCE_ROWS } from "../settingsTable";

export function GamesPage() {
  const [scanning, setScanning] = useState(true);
  // Null until the first scan answers: nothing is called missing before then.
  const [found, setFound] = useState<readonly string[] | null>(null);
  const alive = useRef(true);
  const scanId = useRef(0);

  // The page opens scanning; "Rescan" shows it again before asking.
  const runScan = useCallback(() => {
    const id = ++scanId.current;
    scanInstalledGames()
      .catch(() => [] as string[])
      .then((ids) => {
        // A page that went away, or a newer scan, owns the figures now.
        if (!alive.current || id !== scanId.current) return;
        setFound(Array.isArray(ids) ? ids : []);
        setScanning(false);
      });
  }, []);

  const rescan = () => {
    setScanning(true);
    runScan();
  };

  useEffect(() => {
    alive.current = true;
    runScan();
    return () => {
      alive.current = false;
    };
  }, [runScan]);

  const ids = found ?? [];
  const detected = SUPPORTED_GAMES.filter((game) => ids.includes(game.id));
  const missing = found === null ? [] : SUPPORTED_GAMES.filter((game) => !ids.includes(game.id));

  return (
    <>
      <SectionHeading
        title={t("settings.page.games")}
        description={t("settings.gamesDesc")}
      />
      <PreferenceToggle row={PREFERENCE_ROWS.auto_detect_games} />
      <div className="zc-set-detected-bar">
        <span className="zc-set-detected-count" data-detected-count>
          {t("settings.detectedGames", { count: detected.length })}
        </span>
        <SecondaryButton className="zc-set-secondary-sm" disabled={scanning} onClick={rescan} data-settings-rescan>
          <RefreshCw size={14} className={scanning ? "zc-spin" : undefined} aria-hidden="true" />
          {scanning ? t("settings.scanning") : t("settings.rescan")}
        </SecondaryButton>
      </div>
      {detected.length === 0 && !scanning ? (
        <div className="zc-set-empty-box" data-no-games>
          {t("settings.noGames")}
        </div>
      ) : (
        <div data-detected-games>
          {detected.map((game) => (
            <PreferenceToggle
              key={game.id}
              title={game.name}
              row={{
                key: trackSettingKey(game.id),
                title: game.name,
                description: t("settings.installedReady"),
              }}
            />
          ))}
        </div>
      )}
      {missing.length > 0 && (
        <div className="zc-set-missing" data-missing-games>
          <h4 className="zc-set-missing-title">{t("settings.missingGames", { count: missing.length })}</h4>
          {missing.map((game) => (
            <Row key={game.id} title={game.name} description={t("settings.notDetected")}>
              <span className="zc-set-pill-dim">{t("settings.notInstalled")}</span>
            </Row>
          ))}
        </div>
      )}
    </>
  );
}

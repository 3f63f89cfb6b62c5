import { Moon, Sun } from "lucide-react";
import type { ThemePreference } from "../../../core/theme";
import { PreferenceToggle, RadioRing, SectionHeading } from "../parts";
import { PREFERENCE_ROWS, THEME_CARDS, type ThemeCardEntry } from "../settingsTable";
import { t } from "../../../i18n/translate";

function ThemeCard({ card, current, onPick }: { card: ThemeCardEntry; current: boolean; onPick: () => void }) {
  const [bg, inner, square, longBar, shortBar] = card.preview;
  return (
    <button
      type="button"
      id={`theme-card-${card.key}`}
      className={`zc-set-theme-card${current ? " zc-current" : ""}`}
      aria-pressed={current}
      onClick={onPick}
    >
      <span className="zc-set-theme-preview" style={{ background: bg }} aria-hidden="true">
        <span className="zc-set-theme-mini" style={{ background: inner }}>
          <span className="zc-set-theme-square" style={{ background: square }} />
          <span className="zc-set-theme-bars">
            <span className="zc-set-theme-bar" style={{ background: longBar, width: "100%" }} />
            <span className="zc-set-theme-bar" style={{ background: shortBar, width: "50%" }} />
          </span>
        </span>
      </span>
      <span className="zc-set-theme-caption">
        <RadioRing on={current} />
        <span>{card.title}</span>
        {card.icon === "moon" && <Moon size={16} aria-hidden="true" />}
        {card.icon === "sun" && <Sun size={16} aria-hidden="true" />}
      </span>
    </button>
  );
}

export function AppearancePage({
  theme,
  setTheme,
}: {
  theme: ThemePreference;
  setTheme: (theme: ThemePreference) => void;
}) {
  return (
    <>
      <SectionHeading title={t("settings.colorTheme")} description={t("settings.colorThemeDesc")} />
      <div className="zc-set-theme-grid">
        {THEME_CARDS.map((card) => (
          <ThemeCard key={card.key} card={card} current={theme === card.key} onPick={() => setTheme(card.key)} />
        ))}
      </div>
      <div className="zc-set-rows-after-grid">
        <PreferenceToggle row={PREFERENCE_ROWS.reduce_motion} />
        <PreferenceToggle row={PREFERENCE_ROWS.titlebar_balance} />
      </div>
    </>
  );
}

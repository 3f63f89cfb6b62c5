import { useSetting } from "../../../hooks/useAccount";
import { RadioRing, SectionHeading } from "../parts";
import { LANGUAGES } from "../settingsTable";
import { t } from "../../../i18n/translate";

export function LanguagePage() {
  const [language, setLanguage] = useSetting("language");
  return (
    <>
      <SectionHeading title={t("settings.page.language")} description={t("settings.languageDesc")} />
      <div className="zc-set-lang-list">
        {LANGUAGES.map((lang) => {
          const current = language === lang.code;
          return (
            <button
              key={lang.code}
              type="button"
              id={`language-${lang.code}`}
              className={`zc-set-lang${current ? " zc-current" : ""}`}
              aria-pressed={current}
              onClick={() => setLanguage(lang.code)}
            >
              <RadioRing on={current} />
              <span className="zc-set-lang-native" lang={lang.code}>
                {lang.native}
              </span>
              <span className="zc-set-lang-label">{lang.label}</span>
            </button>
          );
        })}
      </div>
    </>
  );
}

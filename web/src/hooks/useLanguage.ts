// React binding of the interface language: a tree re-renders when the language changes.
import { useEffect, useState } from "react";
import { followLanguage, onLanguageChange } from "../i18n/language";
import { activeLocale, translatorFor, type Locale, type Translate } from "../i18n/translate";

/** Applies the language to <html> while mounted, and redraws its tree on each switch. */
export function useDocumentLanguage(): Locale {
  const [locale, setLocale] = useState(activeLocale);
  useEffect(() => followLanguage(() => setLocale(activeLocale())), []);
  return locale;
}

/** The translator of the language chosen now; the component redraws when it changes. */
export function useT(): Translate {
  const [locale, setLocale] = useState(activeLocale);
  useEffect(() => onLanguageChange(() => setLocale(activeLocale())), []);
  return translatorFor(locale);
}

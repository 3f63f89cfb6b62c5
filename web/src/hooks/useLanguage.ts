// React binding of the interface language: the tree re-renders when the language changes.
import { useEffect, useState } from "react";
import { followLanguage } from "../i18n/language";
import { activeLocale, type Locale } from "../i18n/translate";

/** Applies the language to <html> while mounted, and redraws its tree on each switch. */
export function useDocumentLanguage(): Locale {
  const [locale, setLocale] = useState(activeLocale);
  useEffect(() => followLanguage(() => setLocale(activeLocale())), []);
  return locale;
}

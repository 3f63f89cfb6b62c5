// The page's language and direction on <html>, kept in step with the `language` setting.
import { listen } from "../core/events";
import { activeLocale, directionOf } from "./translate";

export function applyDocumentLanguage(root: HTMLElement = document.documentElement): void {
  const locale = activeLocale();
  root.lang = locale;
  root.dir = directionOf(locale);
}

/** Calls back at each change of the `language` setting; returns the stop. */
export function onLanguageChange(callback: () => void): () => void {
  return listen("zephi_setting_change", ({ key }) => {
    if (key === "language") callback();
  });
}

/** Sets lang and dir now and at every language change; returns the stop. */
export function followLanguage(onChange?: () => void): () => void {
  if (typeof document === "undefined") return () => undefined;
  applyDocumentLanguage();
  return onLanguageChange(() => {
    applyDocumentLanguage();
    onChange?.();
  });
}

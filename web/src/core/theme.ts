// The theme preference, resolved against the system scheme and applied to the document.
import { STORAGE_KEYS, storage } from "./storageKeys";

export type ThemePreference = "dark" | "light" | "oled" | "system";
export type ResolvedTheme = "dark" | "light" | "oled";

const THEMES: readonly ThemePreference[] = ["dark", "light", "oled", "system"];

export function readThemePreference(): ThemePreference {
  try {
    const raw = storage()?.getItem(STORAGE_KEYS.theme);
    return THEMES.includes(raw as ThemePreference) ? (raw as ThemePreference) : "dark";
  } catch {
    return "dark";
  }
}

function darkSchemeQuery(): MediaQueryList | undefined {
  try {
    return typeof window !== "undefined" && typeof window.matchMedia === "function"
      ? window.matchMedia("(prefers-color-scheme: dark)")
      : undefined;
  } catch {
    return undefined;
  }
}

export function resolveTheme(preference: ThemePreference): ResolvedTheme {
  if (preference !== "system") return preference;
  const query = darkSchemeQuery();
  if (!query) return "dark";
  return query.matches ? "dark" : "light";
}

/** Sets data-theme on the root element and stores the preference; returns the resolved theme. */
export function applyTheme(preference: ThemePreference): ResolvedTheme {
  const resolved = resolveTheme(preference);
  if (typeof document !== "undefined") document.documentElement.setAttribute("data-theme", resolved);
  try {
    storage()?.setItem(STORAGE_KEYS.theme, preference);
  } catch {
    // a preference that cannot be stored still applies to this page
  }
  return resolved;
}

export interface ThemeState {
  readonly theme: ThemePreference;
  readonly actualTheme: ResolvedTheme;
  setTheme(preference: ThemePreference): void;
  toggleTheme(): void;
  dispose(): void;
}

/** While the state exists and the preference is "system", OS scheme changes re-apply it. */
export function createThemeState(onChange?: (state: ThemeState) => void): ThemeState {
  let theme = readThemePreference();
  let actualTheme = applyTheme(theme);
  const query = darkSchemeQuery();
  const set = (preference: ThemePreference) => {
    theme = preference;
    actualTheme = applyTheme(preference);
    onChange?.(state);
  };
  const onScheme = () => {
    if (theme === "system") set("system");
  };
  query?.addEventListener?.("change", onScheme);
  const state: ThemeState = {
    get theme() {
      return theme;
    },
    get actualTheme() {
      return actualTheme;
    },
    setTheme: set,
    toggleTheme() {
      set(theme === "dark" ? "light" : "dark");
    },
    dispose() {
      query?.removeEventListener?.("change", onScheme);
    },
  };
  return state;
}

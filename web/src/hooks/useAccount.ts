// React binding of the account state, settings and theme for the app shell and screens.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import { createAccountState, type AccountOptions, type AccountState } from "../core/account";
import { readSetting, type SettingName, type SettingOf, type SettingValue, type Widen, writeSetting } from "../core/settings";
import { listen } from "../core/events";
import { createThemeState, readThemePreference, resolveTheme, type ThemeState } from "../core/theme";

/** What the shell hands its views: the account's fields and its handlers. */
export type Account = ReturnType<typeof useAccountState>;

/** One account state for the component's life, booted on mount. */
export function useAccountState(options?: AccountOptions) {
  const [state] = useState<AccountState>(() => createAccountState(options));
  useEffect(() => state.start(), [state]);
  const snapshot = useSyncExternalStore(state.subscribe, state.getSnapshot);
  return {
    user: snapshot.user,
    isOnboardingOpen: snapshot.isOnboardingOpen,
    sessionLapsed: snapshot.sessionLapsed,
    booted: snapshot.booted,
    setUser: state.setUser,
    handleOnboardingComplete: state.handleOnboardingComplete,
    handleAuthSuccess: state.handleAuthSuccess,
    handleLogout: state.handleLogout,
  };
}

/** A setting's current value and its setter; follows writeSetting of the same name. */
export function useSetting<K extends SettingName>(name: K): [SettingOf<K>, (value: SettingOf<K>) => void];
export function useSetting<T extends SettingValue>(name: string, fallback: T): [Widen<T>, (value: Widen<T>) => void];
export function useSetting(name: string, fallback?: SettingValue): [SettingValue, (value: SettingValue) => void] {
  const read = () => (fallback === undefined ? readSetting(name as SettingName) : readSetting(name, fallback));
  const subscribe = useCallback(
    (changed: () => void) =>
      listen("zephi_setting_change", (detail) => {
        if (detail.key === name) changed();
      }),
    [name],
  );
  const value = useSyncExternalStore(subscribe, read);
  return [value, (next: SettingValue) => writeSetting(name, next)];
}

/** The theme state while the component is mounted. */
export function useThemeState() {
  const [shown, setShown] = useState(() => {
    const theme = readThemePreference();
    return { theme, actualTheme: resolveTheme(theme) };
  });
  const state = useRef<ThemeState | null>(null);
  useEffect(() => {
    const created = createThemeState((next) => setShown({ theme: next.theme, actualTheme: next.actualTheme }));
    state.current = created;
    return () => {
      state.current = null;
      created.dispose();
    };
  }, []);
  return {
    theme: shown.theme,
    actualTheme: shown.actualTheme,
    setTheme: (t: Parameters<ThemeState["setTheme"]>[0]) => state.current?.setTheme(t),
    toggleTheme: () => state.current?.toggleTheme(),
  };
}

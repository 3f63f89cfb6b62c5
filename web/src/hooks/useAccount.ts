// React binding of the account state, settings and theme for the app shell and screens.
import { useEffect, useState, useSyncExternalStore } from "react";
import { createAccountState, type AccountOptions, type AccountState } from "../core/account";
import { bindSetting, readSetting, type SettingName, type SettingOf, type SettingValue, type Widen, writeSetting } from "../core/settings";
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
  const [value, setValue] = useState<SettingValue>(read);
  useEffect(() => {
    const binding = fallback === undefined ? bindSetting(name as SettingName, undefined, setValue) : bindSetting(name, fallback, setValue);
    setValue(binding.value);
    return binding.dispose;
  }, [name, fallback]);
  return [value, (next: SettingValue) => writeSetting(name, next)];
}

/** The theme state while the component is mounted. */
export function useThemeState() {
  const [, redraw] = useState(0);
  const [state, setState] = useState<ThemeState | null>(null);
  useEffect(() => {
    const created = createThemeState(() => redraw((n) => n + 1));
    setState(created);
    return created.dispose;
  }, []);
  return {
    theme: state?.theme ?? readThemePreference(),
    actualTheme: state?.actualTheme ?? resolveTheme(readThemePreference()),
    setTheme: (t: Parameters<ThemeState["setTheme"]>[0]) => state?.setTheme(t),
    toggleTheme: () => state?.toggleTheme(),
  };
}

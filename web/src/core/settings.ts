// The settings store: named values with defaults in local storage, changes on the event bus.
import { emit, listen } from "./events";
import { STORAGE_KEYS, storage } from "./storageKeys";

/** Setting names with their defaults; `track_<game>` settings default to true. */
export const SETTING_DEFAULTS = {
  close_behavior: "tray" as string,
  launch_on_startup: true,
  start_minimized: false,
  overlay_enabled: true,
  reduce_motion: false,
  titlebar_balance: true,
  language: "en" as string,
  notify_quest_complete: true,
  notify_zc_earned: true,
  notify_streak: true,
  notify_friend_request: true,
  notify_marketplace: false,
  notify_sound: true,
  performance_mode: true,
  hardware_acceleration: true,
  auto_detect_games: true,
  share_analytics: true,
  public_stats: false,
};

export type SettingValue = boolean | string | number;

/** A default of "tray" types the setting as text, not as the literal "tray". */
export type Widen<T> = T extends string ? string : T extends number ? number : T extends boolean ? boolean : T;

/** A setting with a default of its own: a named one, or a game's tracking switch. */
export type SettingName = keyof typeof SETTING_DEFAULTS | `track_${string}`;
type Named = typeof SETTING_DEFAULTS;
/** A setting that is an on/off switch. */
export type BooleanSetting = { [K in keyof Named]: Named[K] extends boolean ? K : never }[keyof Named] | `track_${string}`;
/** The value type of a setting, as its default gives it. */
export type SettingOf<K extends SettingName> = K extends keyof typeof SETTING_DEFAULTS ? (typeof SETTING_DEFAULTS)[K] : boolean;

/** The one default of a setting; tracking switches are on. */
export function settingDefault<K extends SettingName>(name: K): SettingOf<K> {
  const named = SETTING_DEFAULTS as Record<string, SettingValue>;
  return (Object.hasOwn(named, name) ? named[name] : true) as SettingOf<K>;
}

export function readSetting<K extends SettingName>(name: K): SettingOf<K>;
export function readSetting<T extends SettingValue>(name: string, fallback: T): Widen<T>;
export function readSetting(name: string, fallback?: SettingValue): SettingValue {
  const value = fallback ?? settingDefault(name as SettingName);
  try {
    const raw = storage()?.getItem(STORAGE_KEYS.settingPrefix + name);
    if (raw == null) return value;
    const stored: unknown = JSON.parse(raw);
    // Stored text of another kind than the default (an array, null, "yes" for a switch) reads as the default.
    return typeof stored === typeof value ? (stored as SettingValue) : value;
  } catch {
    return value;
  }
}

export function writeSetting(name: string, value: SettingValue): void {
  try {
    const store = storage();
    if (!store) return;
    store.setItem(STORAGE_KEYS.settingPrefix + name, JSON.stringify(value));
  } catch {
    return;
  }
  emit("zephi_setting_change", { key: name, value });
}

/** "track_" + the id lower-cased, each run of other characters than a-z and 0-9 as one "_". */
export function trackSettingKey(gameId: string): `track_${string}` {
  return `track_${gameId.toLowerCase().replace(/[^a-z0-9]+/g, "_")}`;
}

export interface SettingBinding<T extends SettingValue> {
  readonly value: T;
  set(value: T): void;
  dispose(): void;
}

/** A live view of one setting: follows every writeSetting of that name in this page. */
export function bindSetting<K extends SettingName>(name: K, fallback?: undefined, onChange?: (value: SettingOf<K>) => void): SettingBinding<SettingOf<K>>;
export function bindSetting<T extends SettingValue>(name: string, fallback: T, onChange?: (value: Widen<T>) => void): SettingBinding<Widen<T>>;
export function bindSetting(name: string, fallback?: SettingValue, onChange?: (value: SettingValue) => void): SettingBinding<SettingValue> {
  let current = fallback === undefined ? readSetting(name as SettingName) : readSetting(name, fallback);
  const stop = listen("zephi_setting_change", (detail) => {
    if (detail.key !== name) return;
    current = detail.value as SettingValue;
    onChange?.(current);
  });
  return {
    get value() {
      return current;
    },
    set(value: SettingValue) {
      writeSetting(name, value);
    },
    dispose: stop,
  };
}

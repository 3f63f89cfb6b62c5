// The settings store: named values with defaults in local storage, changes on the event bus.
import { emit, listen } from "./events";
import { STORAGE_KEYS, storage } from "./storageKeys";

export type CloseBehavior = "tray" | "quit";
export type Language = "en" | "ar";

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

export function readSetting<T extends SettingValue>(name: string, fallback: T): Widen<T> {
  try {
    const raw = storage()?.getItem(STORAGE_KEYS.settingPrefix + name);
    if (raw == null) return fallback as Widen<T>;
    return JSON.parse(raw) as Widen<T>;
  } catch {
    return fallback as Widen<T>;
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
export function trackSettingKey(gameId: string): string {
  return "track_" + gameId.toLowerCase().replace(/[^a-z0-9]+/g, "_");
}

export interface SettingBinding<T extends SettingValue> {
  readonly value: T;
  set(value: T): void;
  dispose(): void;
}

/** A live view of one setting: follows every writeSetting of that name in this page. */
export function bindSetting<T extends SettingValue>(
  name: string,
  fallback: T,
  onChange?: (value: Widen<T>) => void,
): SettingBinding<Widen<T>> {
  let current = readSetting(name, fallback);
  const stop = listen("zephi_setting_change", (detail) => {
    if (detail.key !== name) return;
    current = detail.value as Widen<T>;
    onChange?.(current);
  });
  return {
    get value() {
      return current;
    },
    set(value: Widen<T>) {
      writeSetting(name, value);
    },
    dispose: stop,
  };
}

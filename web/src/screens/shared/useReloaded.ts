// A value loaded from storage or the backend, loaded again on the events that change it.
import { useCallback, useEffect, useRef, useState } from "react";
import { listen, type UiEventName } from "../../core/events";

/**
 * What `load` (kept stable by the caller) resolves to, null until the first load ends; loaded
 * again on each of `events` (a module constant) and whenever `key` changes. Only the newest
 * load is shown: one overtaken by a later load, or ending after the component went, is dropped.
 * The returned function loads again on demand.
 */
export function useReloaded<T>(
  load: () => Promise<T>,
  events: readonly UiEventName[],
  key?: unknown,
): [T | null, () => void] {
  const [value, setValue] = useState<T | null>(null);
  const latest = useRef(0);
  const alive = useRef(false);

  const reload = useCallback(() => {
    const ticket = ++latest.current;
    void load().then((next) => {
      if (alive.current && ticket === latest.current) setValue(next);
    });
  }, [load]);

  useEffect(() => {
    alive.current = true;
    reload();
    const offs = events.map((name) => listen(name, () => reload()));
    return () => {
      alive.current = false;
      offs.forEach((off) => off());
    };
  }, [reload, events, key]);

  return [value, reload];
}

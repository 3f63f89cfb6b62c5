import { hostBridge } from "../../core/host";

/** Opens an http(s) address in the system browser (a new window outside the host). */
export function openExternal(url: string): void {
  if (!/^https?:\/\//i.test(url)) return;
  const host = hostBridge();
  if (host) {
    host.invoke("plugin:opener|open_url", { url }).catch(() => undefined);
    return;
  }
  window.open(url, "_blank", "noopener,noreferrer");
}

import { hostBridge } from "../../core/host";

/** Through the host's opener; a new window when there is no host or the opener refuses. */
export function openInSystemBrowser(url: string): void {
  if (!/^https?:\/\//i.test(url)) return;
  const fallback = () => void window.open(url, "_blank", "noopener,noreferrer");
  const host = hostBridge();
  if (!host) return fallback();
  host.invoke("plugin:opener|open_url", { url }).catch(fallback);
}

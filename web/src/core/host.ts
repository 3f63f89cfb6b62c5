// The page's view of the native host: the bridge object the host defines before any
// page script runs, and the URLs it hands the page (build-time defaults outside it).

export interface HostConfig {
  apiUrl: string;
  webUrl: string;
  siteUrl: string;
  version: string;
  /** The operating system's own name for itself; empty outside the native host. */
  os: string;
  /** "debug" when the program runs with --verbose. */
  logLevel?: string;
}

export type Unlisten = () => void;

/** What the host hands a listener: the event's name and its payload. */
export interface HostEvent {
  event: string;
  payload: unknown;
}

export interface HostBridge {
  invoke(command: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (event: HostEvent) => void): Promise<Unlisten>;
  config?: Partial<HostConfig>;
}

declare global {
  interface Window {
    __ZEPHION_HOST__?: HostBridge;
  }
}

const DEFAULT_URL = "http://127.0.0.1:8090";

/** The bridge object, or undefined outside the native host (or without a window). */
export function hostBridge(): HostBridge | undefined {
  if (typeof window === "undefined") return undefined;
  const host = window.__ZEPHION_HOST__;
  return host && typeof host.invoke === "function" ? host : undefined;
}

function envText(value: unknown): string | undefined {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : undefined;
}

function stripSlash(url: string): string {
  return url.replace(/\/+$/, "");
}

/** Read at the moment of the call, so a test can set the host or the env first. */
export function hostConfig(): HostConfig {
  const fromHost = hostBridge()?.config ?? {};
  const env = import.meta.env ?? {};
  const apiUrl = envText(fromHost.apiUrl) ?? envText(env.VITE_ZEPHION_API_URL) ?? DEFAULT_URL;
  const webUrl = envText(fromHost.webUrl) ?? envText(env.VITE_ZEPHION_WEB_URL) ?? apiUrl;
  const siteUrl = envText(fromHost.siteUrl) ?? envText(env.VITE_ZEPHION_SITE_URL) ?? apiUrl;
  const version = envText(fromHost.version) ?? __ZEPHION_VERSION__;
  const os = envText(fromHost.os) ?? "";
  return {
    apiUrl: stripSlash(apiUrl),
    webUrl: stripSlash(webUrl),
    siteUrl: stripSlash(siteUrl),
    version,
    os,
  };
}

/** A build-time setting with its default (hosts of public image services and the like). */
export function buildSetting(name: string, fallback: string): string {
  const env = (import.meta.env ?? {}) as Record<string, unknown>;
  return envText(env[name]) ?? fallback;
}

/** Hands a URL to the host's opener (the system's handler, or `app`); throws outside the
 * host or when the shell refuses it. */
export async function openWithHost(url: string, app?: string): Promise<void> {
  const host = hostBridge();
  if (!host) throw new Error("No native host to open the URL.");
  const args: { url: string; with?: string } = { url };
  if (app !== undefined) args.with = app;
  await host.invoke("plugin:opener|open_url", args);
}

/** An http(s) page in the system browser; a new window when there is no host or the opener
 * refuses. Other schemes are ignored. */
export function openWebPage(url: string): void {
  if (!/^https?:\/\//i.test(url)) return;
  openWithHost(url).catch(() => {
    if (typeof window !== "undefined") window.open(url, "_blank", "noopener,noreferrer");
  });
}

/** An address of the public web site, from its path ("/tournaments/plans"). */
export function siteLink(path: string): string {
  return `${hostConfig().siteUrl}${path.startsWith("/") ? path : `/${path}`}`;
}

export interface HostCallResult {
  ok: boolean;
  value?: unknown;
}

/** One operation of the main window (`plugin:window|<op>`); ok false outside the host or
 * when the shell refuses. */
export async function windowOperation(op: string, extra?: object): Promise<HostCallResult> {
  const host = hostBridge();
  if (!host) return { ok: false };
  try {
    return { ok: true, value: await host.invoke(`plugin:window|${op}`, { label: "main", ...extra }) };
  } catch {
    return { ok: false };
  }
}

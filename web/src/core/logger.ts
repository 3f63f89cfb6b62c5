// In-memory ring of the latest log entries, each also written to the console and, inside the
// desktop host, to the program's log file (debug lines only when it runs with --verbose).
import { hostBridge } from "./host";

export type LogLevel = "DEBUG" | "INFO" | "WARN" | "ERROR" | "METRIC";

export interface LogEntry {
  timestamp: string;
  level: LogLevel;
  module: string;
  message: string;
  data?: unknown;
}

export class Logger {
  readonly maxBufferSize = 200;
  private buffer: LogEntry[] = [];

  private record(level: LogLevel, module: string, message: string, data?: unknown): LogEntry {
    const entry: LogEntry = { timestamp: new Date().toISOString(), level, module, message };
    if (data !== undefined) entry.data = data;
    this.buffer.push(entry);
    if (this.buffer.length > this.maxBufferSize) this.buffer.shift();
    const line = `[${entry.timestamp}] [${level}] [${module}] ${message}`;
    const extra = data === undefined ? "" : data;
    if (level === "ERROR") console.error(line, extra);
    else if (level === "WARN") console.warn(line, extra);
    else console.log(line, extra);
    forwardToHost(entry);
    return entry;
  }

  debug(module: string, message: string, data?: unknown): LogEntry {
    return this.record("DEBUG", module, message, data);
  }
  info(module: string, message: string, data?: unknown): LogEntry {
    return this.record("INFO", module, message, data);
  }
  warn(module: string, message: string, data?: unknown): LogEntry {
    return this.record("WARN", module, message, data);
  }
  error(module: string, message: string, data?: unknown): LogEntry {
    return this.record("ERROR", module, message, data);
  }
  metric(name: string, value: number, extra?: Record<string, unknown>): LogEntry {
    return this.record("METRIC", "telemetry", name, { value, ...extra });
  }

  /** A copy of the buffer, oldest first. */
  getLogs(): LogEntry[] {
    return this.buffer.slice();
  }
}

const RANK: Record<LogLevel, number> = { DEBUG: 0, METRIC: 0, INFO: 1, WARN: 2, ERROR: 3 };

function forwardToHost(entry: LogEntry): void {
  const host = hostBridge();
  if (!host) return;
  const threshold = host.config?.logLevel === "debug" ? 0 : 1;
  if (RANK[entry.level] < threshold) return;
  const level = entry.level === "METRIC" ? "debug" : entry.level.toLowerCase();
  // Never awaited: a log line must not hold anything up, and a refusal has nowhere to go.
  host.invoke("plugin:log|write", { level, module: entry.module, message: entry.message }).catch(() => undefined);
}

export const logger = new Logger();

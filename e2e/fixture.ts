// The life of an end-to-end test file: the local service, the real program pointed at it with
// --api-url/--site-url (plus whatever machine and environment the file gives every launch),
// each program quit after its test (one launched outside a test: after the file), and
// screenshots in one folder.
// What the tests do inside the page is in screens-support.ts; the machine the program scans
// (drives, game processes, the URL handler) in games-support.ts.
import path from "node:path";
import { afterAll, afterEach, beforeAll, beforeEach, expect } from "vitest";
import { startApp, type RunningApp, type StartAppOptions } from "../testkit/app";
import { startService, type RunningService, type StartServiceOptions } from "../testkit/service";
import type { AxeAudit } from "./axe-support";
import { exists, screenshotDir, signInAndOpen, until, type TestAccount } from "./screens-support";

export interface FixtureOptions {
  /** The service's options; false starts none (tests of the program alone). */
  service?: StartServiceOptions | false;
  /** Options and environment every launch gets (a drive map, a recording URL handler). */
  args?: string[];
  env?: Record<string, string>;
  /** Passes --site-url too (default: the service's URL, as the API's). */
  siteUrl?: boolean;
  /** Axe audits whose reports are written once the file is done. */
  audits?: AxeAudit[];
}

export interface LaunchOptions extends StartAppOptions {
  /** Another API URL than the service's (an unreachable one, a proxy in front of it). */
  apiUrl?: string;
  /** Passes --site-url (the API URL) too; default: the file's choice. */
  siteUrl?: boolean;
}

export interface Fixture {
  readonly service: RunningService;
  /** The program launched last (after a test: the one launched outside the tests, if any). */
  readonly app: RunningApp;
  /** Starts the program against the service; quit after the test, or after the file when started outside one. */
  launch(opts?: LaunchOptions): Promise<RunningApp>;
  /** Launches, signs `account` in from the page and opens the main view with `storage`. */
  launchSignedIn(account: TestAccount, storage?: Record<string, string>, opts?: LaunchOptions): Promise<RunningApp>;
}

const accountMenu = '[data-sidenav] button[aria-label="Account menu"]';

/** Registers the file's hooks; call once at the top of a test file. */
export function useFixture(opts: FixtureOptions = {}): Fixture {
  let service: RunningService | undefined;
  let last: RunningApp | undefined;
  let inTest = false;
  const perTest: RunningApp[] = [];
  const perFile: RunningApp[] = [];

  const launch = async (launchOpts: LaunchOptions = {}): Promise<RunningApp> => {
    const { apiUrl, siteUrl = opts.siteUrl ?? true, args = [], env = {}, ...rest } = launchOpts;
    const api = apiUrl ?? service?.url;
    const urls = api ? ["--api-url", api, ...(siteUrl ? ["--site-url", api] : [])] : [];
    const app = await startApp({
      ...rest,
      args: [...urls, ...(opts.args ?? []), ...args],
      env: { ...opts.env, ...env },
    });
    (inTest ? perTest : perFile).push(app);
    last = app;
    return app;
  };

  beforeAll(async () => {
    if (opts.service !== false) service = await startService(opts.service);
  });

  beforeEach(() => {
    inTest = true;
  });

  afterEach(async () => {
    inTest = false;
    for (const app of perTest.splice(0)) await app.quit();
    last = perFile[0];
  });

  afterAll(async () => {
    for (const audit of opts.audits ?? []) audit.writeReport();
    for (const app of perFile.splice(0)) await app.quit();
    await service?.stop();
  });

  return {
    get service(): RunningService {
      if (!service) throw new Error("this file starts no service");
      return service;
    },
    get app(): RunningApp {
      if (!last) throw new Error("no program launched");
      return last;
    },
    launch,
    async launchSignedIn(account, storage = {}, launchOpts = {}) {
      const app = await launch(launchOpts);
      await signInAndOpen(app.driver, account, storage);
      expect(await until(() => exists(app.driver, accountMenu), 10_000)).toBe(true);
      return app;
    },
  };
}

/** A screenshot of the program's page into the screenshot folder; resolves to its file. */
export async function shot(app: RunningApp, name: string): Promise<string> {
  const file = path.join(screenshotDir(), name);
  await app.screenshot(file);
  return file;
}

// A stand-in for League of Legends' local live-match interface: https://127.0.0.1:2999 with a
// certificate from a test root made at start (openssl), answering the paths the probe reads
// with bodies shaped like the game's (testkit/fixtures/league/). Start the program with
// `--league-ca <caFile>` so that it trusts the test root.
// Port 2999 is fixed: run the tests in a private network namespace.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import https from "node:https";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const LEAGUE_PORT = 2999;

export interface LeagueMatch {
  gameTime?: number;
  gameMode?: string;
  riotId?: string;
  /** "Win" or "Lose" adds a GameEnd event with that result. */
  result?: "Win" | "Lose";
  /** The active player's line in the player list; the fixture's when absent. */
  scores?: { kills: number; deaths: number; assists: number; creepScore: number };
  /** True: the player list fails (not JSON), as when the game is slow to build it. */
  noPlayerList?: boolean;
}

const FIXTURES = path.join(path.dirname(fileURLToPath(import.meta.url)), "fixtures", "league");

function fixture(name: string): Record<string, unknown> | Record<string, unknown>[] {
  return JSON.parse(fs.readFileSync(path.join(FIXTURES, name), "utf8"));
}

export interface LeagueStandIn {
  /** The test root certificate (PEM) the program must be given. */
  caFile: string;
  /** A match in progress (or ended with a result), or null for no game: every path then fails. */
  setMatch(match: LeagueMatch | null): void;
  /** Paths requested so far. */
  readonly requests: readonly string[];
  close(): Promise<void>;
}

function openssl(dir: string, ...args: string[]): void {
  execFileSync("openssl", args, { cwd: dir, stdio: ["ignore", "ignore", "pipe"] });
}

// A root and a leaf for another host name, as the game serves one.
function makeCertificates(dir: string): { ca: string; key: string; cert: string } {
  const curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"];
  openssl(dir, "req", "-x509", ...curve, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
    "-subj", "/CN=Zephion Test League Root",
    "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign");
  openssl(dir, "req", ...curve, "-keyout", "leaf.key", "-out", "leaf.csr", "-subj", "/CN=rclient");
  fs.writeFileSync(path.join(dir, "leaf.ext"), "subjectAltName=DNS:rclient\nbasicConstraints=CA:FALSE\n");
  openssl(dir, "x509", "-req", "-in", "leaf.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
    "-days", "1", "-out", "leaf.pem", "-extfile", "leaf.ext");
  return {
    ca: path.join(dir, "ca.pem"),
    key: fs.readFileSync(path.join(dir, "leaf.key"), "utf8"),
    cert: fs.readFileSync(path.join(dir, "leaf.pem"), "utf8"),
  };
}

function bodyFor(match: LeagueMatch, url: string): unknown | undefined {
  switch (url) {
    case "/liveclientdata/gamestats":
      return { gameTime: match.gameTime ?? 600, gameMode: match.gameMode ?? "CLASSIC" };
    case "/liveclientdata/activeplayer": {
      const riotId = match.riotId ?? "Tester#EUW";
      return { ...fixture("activeplayer.json"), riotId, summonerName: riotId };
    }
    case "/liveclientdata/playerlist": {
      if (match.noPlayerList) return undefined;
      // The fixture's second entry is the active player; the first is an opponent.
      const [other, own] = fixture("playerlist.json") as Record<string, unknown>[];
      const riotId = match.riotId ?? "Tester#EUW";
      const scores = { ...(own.scores as object), ...match.scores };
      return [other, { ...own, riotId, summonerName: riotId, scores }];
    }
    case "/liveclientdata/eventdata": {
      const events: object[] = [{ EventID: 0, EventName: "GameStart", EventTime: 0 }];
      if (match.result) events.push({ EventID: 1, EventName: "GameEnd", EventTime: match.gameTime ?? 600, Result: match.result });
      return { Events: events };
    }
    default:
      return undefined;
  }
}

export async function startLeagueStandIn(): Promise<LeagueStandIn> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-league-"));
  const { ca, key, cert } = makeCertificates(dir);
  let match: LeagueMatch | null = null;
  const requests: string[] = [];

  const server = https.createServer({ key, cert }, (req, res) => {
    const url = req.url ?? "";
    requests.push(url);
    const body = match ? bodyFor(match, url) : undefined;
    if (body === undefined) {
      // What the game says between matches: not JSON, so the probe reads "not in game".
      res.writeHead(404, { "Content-Type": "text/plain" }).end("Not Found");
      return;
    }
    res.writeHead(200, { "Content-Type": "application/json" }).end(JSON.stringify(body));
  });
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(LEAGUE_PORT, "127.0.0.1", () => resolve());
  });

  return {
    caFile: ca,
    setMatch(next) {
      match = next;
    },
    requests,
    async close() {
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

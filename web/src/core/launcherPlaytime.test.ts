import { afterEach, describe, expect, it } from "vitest";
import type { HostBridge } from "./host";
import { queryLauncherPlaytime } from "./launcherPlaytime";

function installHost(invoke: () => Promise<unknown>): void {
  const host: HostBridge = { invoke, listen: async () => () => {} };
  window.__ZEPHION_HOST__ = host;
}

afterEach(() => {
  delete window.__ZEPHION_HOST__;
});

describe("queryLauncherPlaytime", () => {
  it("keeps the well-formed entries of the host's reply", async () => {
    installHost(async () => [
      { id: "cs2", source: "steam", minutes: 24720, last_played: 1699990000 },
      { id: "lol", source: "lutris", minutes: 750.4, last_played: null },
      { id: "gtav", source: "epic", minutes: 5, last_played: null },
      { id: "apex", source: "steam", minutes: 0, last_played: 0 },
      { id: 7, source: "steam", minutes: 5 },
      null,
      { id: "wow", source: "lutris", minutes: -3, last_played: 1699000000 },
    ]);
    expect(await queryLauncherPlaytime()).toEqual([
      { id: "cs2", source: "steam", minutes: 24720, lastPlayed: 1699990000 },
      { id: "lol", source: "lutris", minutes: 750, lastPlayed: null },
      { id: "wow", source: "lutris", minutes: 0, lastPlayed: 1699000000 },
    ]);
  });

  it.each<[string, () => Promise<unknown>]>([
    ["a refusal", () => Promise.reject("Command read_launcher_playtime not found")],
    ["an object", async () => ({ cs2: 5 })],
  ])("reads %s as nothing", async (_, reply) => {
    installHost(reply);
    expect(await queryLauncherPlaytime()).toEqual([]);
  });

  it("reads nothing outside the program", async () => {
    expect(await queryLauncherPlaytime()).toEqual([]);
  });
});

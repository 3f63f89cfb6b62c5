import { describe, expect, it, vi } from "vitest";
import PocketBase, { BaseAuthStore } from "pocketbase";
import { giveBalance } from "../../../testkit/service";
import { createAccountState } from "./account";
import { authRecord, authToken, isAuthValid, saveAuth } from "./backend";
import { getCurrentUser, loginWithPassword, refreshSession, registerAccount, sessionLapsed, signOut } from "./session";
import { useCoreService, uniqueAccount } from "../testing/serverSupport";

const core = useCoreService();
describe("password sign-in and registration", () => {
  it("registers, signs in and keeps the session in the backend client", async () => {
    const acct = uniqueAccount();
    const user = await registerAccount(`  ${acct.username} `, acct.email.toUpperCase(), acct.password);
    expect(user).toMatchObject({
      username: acct.username, email: acct.email, isPlatformAuth: true, authProvider: "email", zephiCoins: 0,
      favoriteGames: [], roles: ["buyer"],
    });
    expect(isAuthValid()).toBe(true);
    expect(getCurrentUser().id).toBe(user.id);
    expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).id).toBe(user.id);
    expect(JSON.parse(localStorage.getItem("pocketbase_auth")!).record.id).toBe(user.id);

    signOut();
    const byName = await loginWithPassword(acct.username, acct.password);
    expect(byName.id).toBe(user.id);
  });

  it.each([
    ["wrong password", "Invalid email/username or password."],
    ["duplicate e-mail", "Email: Value must be unique."],
    ["duplicate username", "Username: Value must be unique."],
    ["password the server finds too long", "Password: Must be less than 71 character(s)."],
  ])("%s -> %j", async (what, message) => {
    const taken = uniqueAccount();
    await registerAccount(taken.username, taken.email, taken.password);
    signOut();
    const other = uniqueAccount();
    const attempt = {
      "wrong password": () => loginWithPassword(taken.email, "not-the-password"),
      "duplicate e-mail": () => registerAccount(other.username, taken.email, other.password),
      "duplicate username": () => registerAccount(taken.username, other.email, other.password),
      "password the server finds too long": () => registerAccount(other.username, other.email, "x".repeat(80)),
    }[what]!;
    await expect(attempt()).rejects.toThrow(message);
    expect(isAuthValid()).toBe(false);
  });

  it("reports an unreachable server", async () => {
    const acct = uniqueAccount();
    await core.service.stop();
    try {
      await expect(loginWithPassword(acct.email, acct.password)).rejects.toThrow(
        "Cannot connect to database. Make sure PocketBase server is running.",
      );
      await expect(registerAccount(acct.username, acct.email, acct.password)).rejects.toThrow(
        "Cannot connect to database. Make sure PocketBase server is running.",
      );
    } finally {
      await core.service.restart();
    }
  });
});

describe("refresh", () => {
  it("renews a valid session with the server's record", async () => {
    const acct = uniqueAccount();
    const user = await registerAccount(acct.username, acct.email, acct.password);
    // Another client changes the record behind the page's back.
    const other = new PocketBase(core.service.url, new BaseAuthStore());
    await other.collection("users").authWithPassword(acct.email, acct.password);
    await other.collection("users").update(user.id, { name: "Renamed" });
    await giveBalance(core.service, user.id, 2.5);
    const refreshed = await refreshSession();
    expect(refreshed).toMatchObject({ id: user.id, zephiCoins: 2.5, isPlatformAuth: true });
    expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).zephiCoins).toBe(2.5);
    expect(authToken()).not.toBe("");
  });

  it("an expired token keeps the user, lapsed, without asking the server", async () => {
    const acct = uniqueAccount();
    const user = await registerAccount(acct.username, acct.email, acct.password);
    const [head, , sig] = authToken().split(".");
    const payload = btoa(JSON.stringify({ collectionId: "_pb_users_auth_", exp: 1, id: user.id, refreshable: true, type: "auth" })).replace(/=+$/, "");
    saveAuth(`${head}.${payload}.${sig}`, authRecord());
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const refreshed = await refreshSession();
    expect(refreshed.id).toBe(user.id);
    expect(sessionLapsed(refreshed)).toBe(true);
    expect(fetchSpy).not.toHaveBeenCalled();
    fetchSpy.mockRestore();
    expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).id).toBe(user.id);
  });

  it("a token the server refuses keeps the user, lapsed, and is not read as signed in", async () => {
    const acct = uniqueAccount();
    const user = await registerAccount(acct.username, acct.email, acct.password);
    const [head, payload] = authToken().split(".");
    saveAuth(`${head}.${payload}.forged`, authRecord());
    const refreshed = await refreshSession();
    expect(refreshed).toMatchObject({ id: user.id, username: acct.username, isPlatformAuth: true });
    expect(sessionLapsed(refreshed)).toBe(true);
    expect(isAuthValid()).toBe(false);
    expect(getCurrentUser().id).toBe(user.id);
  });
});

describe("account state", () => {
  it("replaces the current user with each realtime update of the record", async () => {
    const acct = uniqueAccount();
    const user = await registerAccount(acct.username, acct.email, acct.password);
    const state = createAccountState({ location: "http://localhost/", fetchLifetimeEarned: async () => 4.5 });
    const stop = state.start();
    try {
      await vi.waitFor(() => expect(state.user.lifetimeEarned).toBe(4.5), { timeout: 5000 });
      // The subscription is made asynchronously; keep nudging until an update arrives.
      let nudges = 0;
      await vi.waitFor(
        async () => {
          await giveBalance(core.service, user.id, ++nudges);
          expect(state.user.zephiCoins).toBeGreaterThan(0);
        },
        { timeout: 10_000, interval: 500 },
      );
      expect(state.user.id).toBe(user.id);
      expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).zephiCoins).toBe(state.user.zephiCoins);
    } finally {
      stop();
    }
  });
});

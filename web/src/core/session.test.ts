import { beforeEach, describe, expect, it, vi } from "vitest";
import { BackendError, saveAuth } from "./backend";
import {
  avatarUrlFor,
  describeAuthError,
  fallbackAvatar,
  getCurrentUser,
  getDeviceId,
  GUEST_AVATAR,
  guestUser,
  logger,
  Logger,
  registerAccount,
  loginWithPassword,
  saveSession,
  sessionLapsed,
  signOut,
  toggleFavoriteGame,
  toUserRecord,
  type UserRecord,
} from "./session";
import { unsignedToken } from "../testing/rewardsTestSupport";

// The client's validity test only decodes the payload; a test token needs no signature.
const userToken = (exp: number) => unsignedToken({ id: "u1", exp, refreshable: true });
const inOneHour = () => Math.floor(Date.now() / 1000) + 3600;

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

describe("device id and guest", () => {
  it("a fresh install reads the guest, and the device id exists from then on, unchanged", () => {
    const user = getCurrentUser();
    expect(user).toMatchObject({ id: "guest", username: "Guest", email: "", zephiCoins: 0, isPlatformAuth: false });
    expect(user.avatar).toBe(GUEST_AVATAR);
    expect(user.roles).toEqual(["buyer"]);
    expect(user).not.toHaveProperty("cashbackCoins");
    expect(localStorage.getItem("zephi_desktop_session")).toBeNull();
    const id = localStorage.getItem("zephi_desktop_hwid");
    expect(id).toMatch(/^HWID-[0-9A-Z]{1,6}-[0-9A-Z]{1,4}$/);
    expect(user.desktopHwid).toBe(id);
    expect(getDeviceId()).toBe(id);
    expect(signOut().desktopHwid).toBe(id);
  });

  it("replaces a stored guest's placeholder avatar and rewrites the stored copy", () => {
    for (const avatar of ["/logo.png", "", "https://x.test/9.x/avataaars/svg?seed=guest"]) {
      saveSession({ ...guestUser(), avatar });
      expect(getCurrentUser().avatar).toBe(GUEST_AVATAR);
      expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).avatar).toBe(GUEST_AVATAR);
    }
  });

  it("reading a stored guest that needs no change writes nothing and logs nothing", () => {
    saveSession({ ...guestUser(), zephiCoins: 0 });
    getCurrentUser();
    const logged = logger.getLogs().length;
    const written = vi.spyOn(Storage.prototype, "setItem");
    for (let i = 0; i < 3; i++) expect(getCurrentUser()).toMatchObject({ id: "guest", avatar: GUEST_AVATAR });
    const writes = written.mock.calls.length;
    written.mockRestore();
    expect(writes).toBe(0);
    expect(logger.getLogs().length).toBe(logged);
  });

  it("a stored guest keeps its balance only while the local transaction list is not empty", () => {
    saveSession({ ...guestUser(), zephiCoins: 0.3, lifetimeEarned: 0.5 });
    localStorage.setItem("zephi_local_transactions", JSON.stringify([{ title: "Gameplay", amount: 0.3 }]));
    expect(getCurrentUser()).toMatchObject({ zephiCoins: 0.3, lifetimeEarned: 0.5 });
    localStorage.setItem("zephi_local_transactions", "[]");
    expect(getCurrentUser()).toMatchObject({ zephiCoins: 0, lifetimeEarned: 0 });
    expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).zephiCoins).toBe(0);
  });

  it("keeps a signed-in user whose token lapsed as that user, and keeps a local non-guest record", () => {
    saveSession({ ...guestUser(), id: "abc", isPlatformAuth: true, zephiCoins: 9 });
    expect(getCurrentUser()).toMatchObject({ id: "abc", zephiCoins: 9 });
    expect(sessionLapsed(getCurrentUser())).toBe(true);
    saveAuth(userToken(Math.floor(Date.now() / 1000) - 10), { id: "abc", balance: 7 });
    // The server's last record is still the better copy of the balance.
    expect(getCurrentUser()).toMatchObject({ id: "abc", zephiCoins: 7, isPlatformAuth: true });
    expect(sessionLapsed(getCurrentUser())).toBe(true);
    expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).id).toBe("abc");
    const local = { ...guestUser(), id: "local-1", zephiCoins: 4, avatar: "/logo.png" };
    saveSession(local);
    expect(getCurrentUser()).toEqual(local);
  });

  it("an unreadable stored session gives the guest and one warning", () => {
    localStorage.setItem("zephi_desktop_session", "{not json");
    const before = logger.getLogs().length;
    expect(getCurrentUser().id).toBe("guest");
    const added = logger.getLogs().slice(before);
    expect(added).toHaveLength(1);
    expect(added[0]).toMatchObject({ level: "WARN", module: "authStore", message: "Failed to read session" });
    expect(typeof (added[0].data as { err: unknown }).err).toBe("string");
  });

  it("a signed-in user comes from the auth record, with the favourites pinned on this PC", () => {
    saveAuth(userToken(inOneHour()), { id: "u1", username: "neo", email: "neo@zephion.test", balance: 3 });
    const user = getCurrentUser();
    expect(user).toMatchObject({ id: "u1", username: "neo", zephiCoins: 3, isPlatformAuth: true });
    expect(sessionLapsed(user)).toBe(false);
    const toggled = toggleFavoriteGame(user, "valorant");
    expect(toggled.favoriteGames).toEqual(["valorant"]);
    // Every mapping of the server record keeps them; another user and the guest have their own.
    expect(getCurrentUser().favoriteGames).toEqual(["valorant"]);
    expect(toUserRecord({ id: "u1", username: "neo" }).favoriteGames).toEqual(["valorant"]);
    expect(toUserRecord({ id: "u2", username: "trinity" }).favoriteGames).toEqual([]);
    expect(signOut().favoriteGames).toEqual([]);
    toggleFavoriteGame(getCurrentUser(), "cs2");
    expect(getCurrentUser().favoriteGames).toEqual(["cs2"]);
    expect(toUserRecord({ id: "u1" }).favoriteGames).toEqual(["valorant"]);
  });
});

describe("toUserRecord", () => {
  it.each([
    [12.5, 12.5],
    ["12.5", 12.5],
    [undefined, 0],
    ["lots", 0],
    [null, 0],
  ])("balance %j maps to %j", (balance, coins) => {
    const user = toUserRecord({ id: "u1", balance: balance as number, balance_store_cashback: balance as number });
    expect(user.zephiCoins).toBe(coins);
    expect(user.cashbackCoins).toBe(coins);
  });

  it("maps names, roles, provider and the stored lifetime total", () => {
    localStorage.setItem("zephi_lifetime_earned_u9", "7.25");
    const user = toUserRecord({ id: "u9", name: "Nina", email: "nina@gmail.com", role: ["admin", "buyer"] });
    expect(user).toMatchObject({
      id: "u9", username: "Nina", email: "nina@gmail.com", lifetimeEarned: 7.25, roles: ["admin", "buyer"],
      authProvider: "google", isPlatformAuth: true, isDesktopRegistered: true, favoriteGames: [],
    });
    expect(toUserRecord({ id: "u9", role: "seller" }, "discord")).toMatchObject({
      username: "Player", email: "", roles: ["seller"], authProvider: "discord", lifetimeEarned: 7.25,
    });
    expect(toUserRecord({ role: "" })).toMatchObject({ id: "guest", roles: ["buyer"], authProvider: "email" });
  });
});

describe("avatars", () => {
  it.each([
    ["no record", null, /\/9\.x\/avataaars\/svg\?seed=guest$/],
    ["absolute URL", { id: "u1", avatar: " https://cdn.test/a.png " }, /^https:\/\/cdn\.test\/a\.png$/],
    ["file name", { id: "u1", avatar: " me.png " }, /\/api\/files\/_pb_users_auth_\/u1\/me\.png$/],
    ["file name without id", { avatar: "me.png", username: "Zed Q" }, /seed=Zed%20Q$/],
    ["no avatar, name only", { id: "u1", name: "Ana&Bo" }, /avataaars\/svg\?seed=Ana%26Bo$/],
    ["nothing but an id", { id: "u1", avatar: "  " }, /seed=u1$/],
    ["nothing at all", {}, /seed=zephi$/],
  ])("%s", (_, record, expected) => {
    expect(avatarUrlFor(record)).toMatch(expected);
  });

  it("fallbackAvatar keeps real URLs and replaces blanks and the logo", () => {
    expect(fallbackAvatar("https://cdn.test/a.png")).toBe("https://cdn.test/a.png");
    expect(fallbackAvatar("/logo.png", "Kai W")).toMatch(
      /\/9\.x\/bottts-neutral\/svg\?seed=Kai%20W&radius=50&backgroundColor=1e293b$/,
    );
    expect(fallbackAvatar("  ")).toMatch(/seed=guest&radius=50/);
    expect(GUEST_AVATAR).toMatch(/\/9\.x\/bottts-neutral\/svg\?seed=ZephiGuest&radius=50&backgroundColor=1e293b$/);
  });
});

describe("favourites", () => {
  it("toggles a game in and out and saves each result", () => {
    const user: UserRecord = { ...guestUser(), favoriteGames: undefined as unknown as string[] };
    const once = toggleFavoriteGame(user, "valorant");
    expect(once.favoriteGames).toEqual(["valorant"]);
    expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).favoriteGames).toEqual(["valorant"]);
    expect(toggleFavoriteGame(once, "valorant").favoriteGames).toEqual([]);
  });
});

describe("sign-in input checks", () => {
  it.each([
    [() => loginWithPassword("   ", "secret123"), "Please enter both your email/username and password."],
    [() => loginWithPassword("neo", ""), "Please enter both your email/username and password."],
    [() => registerAccount(" ab ", "a@b.test", "longenough"), "Username must be at least 3 characters."],
    [() => registerAccount("neo", "neo.zephion.test", "longenough"), "Please enter a valid email address."],
    [() => registerAccount("neo", "  ", "longenough"), "Please enter a valid email address."],
    [() => registerAccount("neo", "neo@zephion.test", "1234567"), "Password must be at least 8 characters long."],
  ])("%#: fails with %j before any request", async (op, message) => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    await expect(op()).rejects.toThrow(message);
    expect(fetchSpy).not.toHaveBeenCalled();
    fetchSpy.mockRestore();
  });
});

describe("describeAuthError", () => {
  const field = (message: string) => ({ code: "x", message });
  it.each([
    [null, "An unexpected error occurred."],
    [undefined, "An unexpected error occurred."],
    [
      new BackendError(400, "Failed to create record.", { username: field("Taken."), email: field("Value must be unique.") }),
      "Email: Value must be unique.",
    ],
    [new BackendError(400, "x", { password: field("Too short."), username: field("Taken.") }), "Username: Taken."],
    [new BackendError(400, "x", { password: field("Must be less than 71 character(s).") }), "Password: Must be less than 71 character(s)."],
    [new BackendError(400, "Failed to authenticate."), "Invalid email/username or password."],
    [{ response: { message: "Invalid credentials" }, message: "other" }, "Invalid email/username or password."],
    [new BackendError(0, "Something went wrong."), "Cannot connect to database. Make sure PocketBase server is running."],
    [new TypeError("Failed to fetch"), "Cannot connect to database. Make sure PocketBase server is running."],
    [new Error("NetworkError when attempting to fetch resource."), "Cannot connect to database. Make sure PocketBase server is running."],
    [new BackendError(429, "Too Many Requests."), "Too Many Requests."],
    [new Error(""), "Authentication failed. Please verify your details."],
    [{}, "Authentication failed. Please verify your details."],
    ["plain text", "plain text"],
  ])("%#: %s", (err, text) => {
    expect(describeAuthError(err)).toBe(text);
  });
});

describe("logger", () => {
  it("keeps the latest 200 entries, oldest first", () => {
    const log = new Logger();
    for (let i = 1; i <= 201; i++) log.debug("test", `entry ${i}`);
    const entries = log.getLogs();
    expect(entries).toHaveLength(200);
    expect(entries[0].message).toBe("entry 2");
    expect(entries[199].message).toBe("entry 201");
    entries.pop();
    expect(log.getLogs()).toHaveLength(200);
  });

  it("writes each entry to its console channel as one formatted line plus data", () => {
    const log = new Logger();
    const warn = log.warn("authStore", "Failed to read session", { err: "boom" });
    expect(warn.timestamp).toBe(new Date(warn.timestamp).toISOString());
    expect(console.warn).toHaveBeenCalledWith(`[${warn.timestamp}] [WARN] [authStore] Failed to read session`, { err: "boom" });
    const err = log.error("app", "broken");
    expect(console.error).toHaveBeenCalledWith(`[${err.timestamp}] [ERROR] [app] broken`, "");
    expect(err).not.toHaveProperty("data");
    const metric = log.metric("boot_ms", 120, { cold: true });
    expect(metric).toMatchObject({ level: "METRIC", module: "telemetry", message: "boot_ms", data: { value: 120, cold: true } });
    expect(console.log).toHaveBeenCalledWith(`[${metric.timestamp}] [METRIC] [telemetry] boot_ms`, { value: 120, cold: true });
  });

  it("saving a session logs the user id and nothing else about the user", () => {
    const before = logger.getLogs().length;
    saveSession({ ...guestUser(), id: "u5", email: "secret@zephion.test" });
    const [entry] = logger.getLogs().slice(before);
    expect(entry).toMatchObject({ level: "INFO", module: "authStore", message: "Saved user session", data: { userId: "u5" } });
    expect(JSON.stringify(entry)).not.toContain("secret@");
  });
});

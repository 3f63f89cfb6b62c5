// A session the server stops accepting, in the real program with the local service: the user's
// password is changed elsewhere, the next reward is refused for the session, "Sign in again"
// appears in the title bar and on home while the reward waits on this PC, and signing in again
// from that line sends it to the server.
import PocketBase, { BaseAuthStore } from "pocketbase";
import { describe, expect, it } from "vitest";
import { AxeAudit } from "./axe-support";
import { useFixture } from "./fixture";
import { fillInput, shootThemes } from "./onboarding-support";
import { exists, newUser, press, serverWallet, text, until, type TestAccount } from "./screens-support";

const audit = new AxeAudit("axe-contrast-session.json");
const fx = useFixture({ audits: [audit] });

async function serverBalance(user: TestAccount, password: string): Promise<{ balance: number; rows: number }> {
  const { user: record, rows } = await serverWallet(fx.service.url, user, password);
  return { balance: Number(record.balance) || 0, rows: rows.length };
}

const titleLine = "[data-signin-again=titlebar]";
const homeLine = "[data-signin-again=home]";
const dialog = "[data-signin-dialog]";

describe("a session the server no longer accepts", () => {
  it("shows Sign in again, keeps the reward on this PC, and signing in again sends it", async () => {
    const user = await newUser(fx.service);
    const a = await fx.launchSignedIn(user);
    expect(await exists(a.driver, titleLine)).toBe(false);

    // Changed on the web: every token the program holds is refused from now on.
    const password = "renewed-horse-31";
    const web = new PocketBase(fx.service.url, new BaseAuthStore());
    await web.collection("users").authWithPassword(user.email, user.password);
    await web.collection("users").update(user.id, { oldPassword: user.password, password, passwordConfirm: password });

    expect(await until(() => exists(a.driver, "[data-streak-claim]"), 10_000)).toBe(true);
    await press(a.driver, "[data-streak-claim]");
    expect(await until(() => exists(a.driver, titleLine), 10_000)).toBe(true);
    expect(await until(() => exists(a.driver, homeLine), 5000)).toBe(true);
    expect(await text(a.driver, `${titleLine} [data-signin-again-text]`)).toBe("Session expired");
    expect(await text(a.driver, `${homeLine} [data-signin-again-text]`)).toBe(
      "Session expired · 0.05 ZC saved on this PC until you sign in",
    );
    // Still the same player, with the reward counted in the balance shown.
    expect(await text(a.driver, "[data-profile-name]")).toBe(user.username);
    expect(await text(a.driver, "[data-coin-text]")).toContain("0.05 ZC");
    expect(await serverBalance(user, password)).toEqual({ balance: 0, rows: 0 });
    expect(await audit.check(a.driver, "[data-titlebar]", "session-lapsed-titlebar")).toEqual([]);
    expect(await audit.check(a.driver, homeLine, "session-lapsed-home")).toEqual([]);
    await shootThemes(a, "session-lapsed");

    await press(a.driver, `${titleLine} [data-signin-again-button]`);
    expect(await until(() => exists(a.driver, dialog))).toBe(true);
    await fillInput(a, `${dialog} input[name=identity]`, user.email);
    await fillInput(a, `${dialog} input[name=password]`, password);
    await press(a.driver, ".zc-signin-submit");

    expect(await until(async () => (await serverBalance(user, password)).balance === 0.05, 15_000)).toBe(true);
    expect(await until(async () => !(await exists(a.driver, titleLine)), 5000)).toBe(true);
    expect(await exists(a.driver, homeLine)).toBe(false);
    expect(await a.driver.executeScript("return localStorage.getItem('zephi_grant_outbox')")).toBeNull();
    expect(await serverBalance(user, password)).toEqual({ balance: 0.05, rows: 1 });
    expect(await text(a.driver, "[data-coin-text]")).toContain("0.05 ZC");
  });
});

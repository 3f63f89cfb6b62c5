import { describe, expect, it, vi } from "vitest";
import { guestUser } from "../../core/session";
import { submitSignIn } from "./signInSubmit";

const user = { ...guestUser(), id: "u1", isPlatformAuth: true };

function ops(result: "ok" | Error | string) {
  const run = () => (result === "ok" ? Promise.resolve(user) : Promise.reject(result));
  return { loginWithPassword: vi.fn(run), registerAccount: vi.fn(run) };
}

const filled = { username: "player", identity: "p@example.com", password: "secret-pass" };

describe("sign-in dialog submission", () => {
  it.each([
    ["register, empty username", true, { ...filled, username: "" }, "Please fill all fields"],
    ["register, empty password", true, { ...filled, password: "" }, "Please fill all fields"],
    ["sign in, empty identity", false, { ...filled, identity: "" }, "Please enter credentials"],
    ["sign in, empty password", false, { ...filled, password: "" }, "Please enter credentials"],
  ])("%s fails before any request", async (_name, register, fields, message) => {
    const o = ops("ok");
    expect(await submitSignIn(register, fields, o)).toEqual({ ok: false, message });
    expect(o.loginWithPassword).not.toHaveBeenCalled();
    expect(o.registerAccount).not.toHaveBeenCalled();
  });

  it("an identity of blanks reaches the sign-in, which judges it", async () => {
    const o = ops(new Error("Please enter both your email/username and password."));
    const outcome = await submitSignIn(false, { ...filled, identity: "   " }, o);
    expect(o.loginWithPassword).toHaveBeenCalledWith("   ", "secret-pass");
    expect(outcome).toEqual({ ok: false, message: "Please enter both your email/username and password." });
  });

  it.each([
    [new Error("Invalid email/username or password."), "Invalid email/username or password."],
    [new Error(""), "Authentication failed. Please check credentials."],
    [{}, "Authentication failed. Please check credentials."],
  ])("a failure %# shows its message or the fallback", async (err, message) => {
    expect(await submitSignIn(false, filled, ops(err as Error))).toEqual({ ok: false, message });
  });

  it("registers with the three fields and hands back the user", async () => {
    const o = ops("ok");
    expect(await submitSignIn(true, filled, o)).toEqual({ ok: true, user });
    expect(o.registerAccount).toHaveBeenCalledWith("player", "p@example.com", "secret-pass");
  });
});

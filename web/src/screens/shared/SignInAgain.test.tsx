import { act } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { GRANT_OUTBOX_KEY, newTransactionId } from "../../core/grantOutbox";
import { useDomRoot } from "../../testing/domRoot";
import { SignInAgain } from "./SignInAgain";

const dom = useDomRoot();
const q = (s: string) => dom.container.querySelector<HTMLElement>(s);

function waiting(userId: string, amount: number) {
  return { txId: newTransactionId(), userId, amount, grantType: "quest", reason: "x", created: false };
}

beforeEach(() => {
  localStorage.clear();
});

describe("Sign in again", () => {
  it.each([
    ["home", [waiting("u1", 0.08), waiting("u1", 0.07), waiting("u2", 0.4)], "Session expired · 0.15 ZC saved on this PC until you sign in"],
    ["home", [], "Session expired · new earnings are saved on this PC until you sign in"],
    ["titlebar", [waiting("u1", 0.08)], "Session expired"],
  ] as const)("%s with %j waiting reads %j, and its button opens the sign-in", async (variant, outbox, line) => {
    localStorage.setItem(GRANT_OUTBOX_KEY, JSON.stringify(outbox));
    const onSignIn = vi.fn();
    await act(async () => dom.root.render(<SignInAgain userId="u1" onSignIn={onSignIn} variant={variant} />));
    expect(q("[data-signin-again-text]")!.textContent).toBe(line);
    const button = q("[data-signin-again-button]")!;
    expect(button.textContent).toBe("Sign in again");
    act(() => button.click());
    expect(onSignIn).toHaveBeenCalledTimes(1);
  });
});

import { act, useState } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { guestUser, type UserRecord } from "../../core/session";
import type { Account } from "../../hooks/useAccount";
import { MainView } from "./MainView";
import { closedModals, type ModalFlags } from "./ModalHost";
import { useDomRoot } from "../../testing/domRoot";

// Each dialog slot is replaced by a marker that shows the props the host hands it.
function slot(name: string) {
  return {
    [name]: (props: { open: boolean; initialTab?: string; onClose: () => void } & Record<string, unknown>) => (
      <div data-slot={name} data-open={String(props.open)} data-initial-tab={props.initialTab}>
        <button type="button" data-close={name} onClick={props.onClose} />
        {name === "SignInDialog" && (
          <button type="button" data-success onClick={() => (props.onSuccess as (u: unknown) => void)(signedIn)} />
        )}
      </div>
    ),
  };
}
vi.mock("../sponsor/SponsorClipDialog", () => slot("SponsorClipDialog"));
vi.mock("../signin/SignInDialog", () => slot("SignInDialog"));
vi.mock("../settings/SettingsDialog", () => slot("SettingsDialog"));
vi.mock("../friends/FriendsDialog", () => slot("FriendsDialog"));
vi.mock("../overlay/OverlayHud", () => slot("OverlayHud"));


const signedIn: UserRecord = { ...guestUser(), id: "u1", username: "ana", isPlatformAuth: true, avatar: "" };

const dom = useDomRoot();
let account: Account;

function makeAccount(user: UserRecord): Account {
  return {
    user,
    isOnboardingOpen: false,
    setUser: vi.fn(),
    handleOnboardingComplete: vi.fn(),
    handleAuthSuccess: vi.fn(),
    handleLogout: vi.fn(),
  } as unknown as Account;
}

function Harness() {
  const [modals, setModals] = useState<ModalFlags>(closedModals);
  return <MainView account={account} modals={modals} updateModals={(p) => setModals((m) => ({ ...m, ...p }))} />;
}

beforeEach(() => {
  localStorage.clear();
});


async function mount(user: UserRecord) {
  account = makeAccount(user);
  await act(async () => dom.root.render(<Harness />));
}

const q = <T extends Element = HTMLElement>(s: string) => dom.container.querySelector<T>(s);
const press = (s: string) => act(() => q<HTMLElement>(s)!.click());
const menuRow = (label: string) =>
  act(() => {
    const rows = [...dom.container.querySelectorAll<HTMLButtonElement>("[data-user-menu] button")];
    rows.find((b) => b.textContent === label)!.click();
  });
const slotState = (name: string) => ({
  open: q(`[data-slot="${name}"]`)!.getAttribute("data-open"),
  tab: q(`[data-slot="${name}"]`)!.getAttribute("data-initial-tab"),
});
const openSlots = () =>
  [...dom.container.querySelectorAll("[data-slot][data-open=true]")].map((e) => e.getAttribute("data-slot"));

describe("modal host", () => {
  it("renders the five slots in order, all closed", async () => {
    await mount(guestUser());
    expect([...dom.container.querySelectorAll("[data-slot]")].map((e) => e.getAttribute("data-slot"))).toEqual([
      "SponsorClipDialog",
      "SignInDialog",
      "SettingsDialog",
      "FriendsDialog",
      "OverlayHud",
    ]);
    expect(openSlots()).toEqual([]);
  });

  it("the guest's login button opens the sign-in dialog; its close and success reach their owners", async () => {
    await mount(guestUser());
    press('button[aria-label="Sign In"]');
    expect(openSlots()).toEqual(["SignInDialog"]);
    press("[data-success]");
    expect(account.handleAuthSuccess).toHaveBeenCalledWith(signedIn);
    press('[data-close="SignInDialog"]');
    expect(openSlots()).toEqual([]);
  });

  it("settings opens on appearance, View profile on profile, whatever the last tab was", async () => {
    await mount(signedIn);
    press('button[aria-label="Settings"]');
    expect(slotState("SettingsDialog")).toEqual({ open: "true", tab: "appearance" });
    press('[data-close="SettingsDialog"]');

    press('button[aria-label="Account menu"]');
    menuRow("View profile");
    expect(q("[data-user-menu]")).toBeNull();
    expect(slotState("SettingsDialog")).toEqual({ open: "true", tab: "profile" });
    press('[data-close="SettingsDialog"]');

    press('button[aria-label="Settings"]');
    expect(slotState("SettingsDialog")).toEqual({ open: "true", tab: "appearance" });
  });

  it("Add a friend opens the friends dialog and Sign out calls the sign-out handler", async () => {
    await mount(signedIn);
    press('button[aria-label="Account menu"]');
    menuRow("Add a friend");
    expect(openSlots()).toEqual(["FriendsDialog"]);
    press('button[aria-label="Account menu"]');
    menuRow("Sign out");
    expect(account.handleLogout).toHaveBeenCalledTimes(1);
  });
});

describe("user menu", () => {
  it("closes on a press outside it, even one that a control keeps from bubbling", async () => {
    await mount(signedIn);
    press('button[aria-label="Account menu"]');
    expect(q("[data-user-menu]")).not.toBeNull();
    // The window buttons stop their mouse-down from reaching the title bar.
    act(() => {
      q('button[aria-label="Minimize"]')!.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    });
    expect(q("[data-user-menu]")).toBeNull();

    press('button[aria-label="Account menu"]');
    act(() => {
      q("[data-user-menu] button")!.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    });
    expect(q("[data-user-menu]")).not.toBeNull();
    press('button[aria-label="Account menu"]');
    expect(q("[data-user-menu]")).toBeNull();
  });
});

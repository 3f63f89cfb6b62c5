import { act } from "react";
import { beforeEach, describe, expect, it } from "vitest";
import { writeSetting } from "../../../core/settings";
import { useDomRoot } from "../../../testing/domRoot";
import { TitleBar } from "./TitleBar";

const dom = useDomRoot();
beforeEach(() => localStorage.clear());

const pill = () => document.querySelector("[data-coin-pill]");

describe("title bar balance", () => {
  it("follows its setting at once, both ways", () => {
    act(() => dom.root.render(<TitleBar user={{ zephiCoins: 5 }} activeTab="home" onOpenQuests={() => {}} />));
    expect(pill()?.textContent).toContain("5.00 ZC");
    act(() => writeSetting("titlebar_balance", false));
    expect(pill()).toBeNull();
    act(() => writeSetting("titlebar_balance", true));
    expect(pill()).not.toBeNull();
  });
});

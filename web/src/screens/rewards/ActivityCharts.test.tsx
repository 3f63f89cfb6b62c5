import { act } from "react";
import { beforeEach, describe, expect, it } from "vitest";
import { STORAGE_KEYS } from "../../core/storageKeys";
import { useDomRoot } from "../../testing/domRoot";
import { ActivityCharts } from "./ActivityCharts";
import { dayLabel, minutesText } from "./activityChartsLogic";

const dom = useDomRoot();
const q = (s: string) => document.querySelector<HTMLElement>(s);
const today = new Date().toISOString().slice(0, 10);

beforeEach(() => localStorage.clear());

async function render(): Promise<void> {
  await act(async () => {
    dom.root.render(<ActivityCharts userId="guest" />);
  });
}

describe("activity charts", () => {
  it("show the empty state with nothing recorded", async () => {
    await render();
    expect(q('[data-activity-state="empty"]')).not.toBeNull();
    expect(q("[data-chart]")).toBeNull();
  });

  it("draw a bar per kind, a focusable day with its figures, and the same figures as a table", async () => {
    localStorage.setItem(
      "zephi_daily_activity_guest",
      JSON.stringify({ [today]: { zcMilli: { gameplay: 120, sponsor: 80 }, minutes: { lol: 40, valorant: 85 } } }),
    );
    await render();
    expect(q(`[data-bar="${today}:gameplay"]`)).not.toBeNull();
    expect(q(`[data-bar="${today}:quests"]`)).toBeNull();
    const day = q(`[data-chart="zc-chart-earned"] [data-day="${today}"]`)!;
    expect(day.getAttribute("tabindex")).toBe("0");
    expect(day.getAttribute("aria-label")).toBe(`${dayLabel(today)}: 0.20 ZC (Gameplay 0.12 ZC, Sponsor clips 0.08 ZC)`);
    act(() => day.dispatchEvent(new FocusEvent("focusin", { bubbles: true })));
    expect(q("[data-chart-tip]")?.textContent).toContain("Total 0.20 ZC");

    const played = [...document.querySelectorAll('[data-chart-table="zc-chart-played"] thead th')].map((c) => c.textContent);
    // Most played first.
    expect(played).toEqual(["Day", "Valorant", "League of Legends", "Total"]);
    const last = [...document.querySelectorAll('[data-chart-table="zc-chart-played"] tbody tr:last-child > *')].map((c) => c.textContent);
    expect(last).toEqual([dayLabel(today), "1 h 25 min", "40 min", "2 h 5 min"]);
  });

  it("write minutes and days plainly", () => {
    expect([minutesText(0), minutesText(59.6), minutesText(120), minutesText(61)]).toEqual(["0 min", "1 h", "2 h", "1 h 1 min"]);
    expect([dayLabel("2027-01-04"), dayLabel("2026-12-31"), dayLabel("junk")]).toEqual(["Jan 4", "Dec 31", "junk"]);
  });

  it("read in Arabic: headers, day names and durations with their plural forms", async () => {
    localStorage.setItem(STORAGE_KEYS.settingPrefix + "language", JSON.stringify("ar"));
    localStorage.setItem("zephi_daily_activity_guest", JSON.stringify({ [today]: { zcMilli: { quests: 50 }, minutes: { lol: 125 } } }));
    await render();
    expect(q("#zc-activity-heading")?.textContent?.trim()).toBe("آخر 14 يومًا");
    const head = [...document.querySelectorAll('[data-chart-table="zc-chart-played"] thead th')].map((c) => c.textContent);
    expect(head).toEqual(["اليوم", "League of Legends", "المجموع"]);
    expect(q(`[data-chart="zc-chart-earned"] [data-day="${today}"]`)?.getAttribute("aria-label")).toBe(
      `\u2068${dayLabel(today)}\u2069: \u2066\u20660.05\u00a0ZC\u2069\u2069 (\u2068\u2068المهام\u2069 \u2066\u20660.05\u00a0ZC\u2069\u2069\u2069)`,
    );
    expect([minutesText(1), minutesText(125), minutesText(660)]).toEqual([
      "دقيقة واحدة",
      "\u2068ساعتان\u2069 و\u2068\u20665\u2069 دقائق\u2069",
      "\u206611\u2069 ساعة",
    ]);
    expect(dayLabel("2027-01-04")).toBe("4 يناير");
  });
});

// What the Close button does: the tray setting only hides the main view; onboarding always closes.

export type CloseAction = "hide" | "close";

export function decideClose(closeBehavior: unknown, onboarding: boolean): CloseAction {
  return closeBehavior === "tray" && !onboarding ? "hide" : "close";
}

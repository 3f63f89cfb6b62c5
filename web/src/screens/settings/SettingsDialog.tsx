// Slot for the settings dialog; the dialog itself arrives with its screen.
export type SettingsTabId = "appearance" | "profile" | (string & {});

export interface SettingsDialogProps {
  open: boolean;
  onClose: () => void;
  initialTab: SettingsTabId;
}

export function SettingsDialog(_props: SettingsDialogProps) {
  return null;
}

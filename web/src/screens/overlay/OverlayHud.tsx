// Slot for the in-game overlay HUD; the HUD itself arrives with its screen.
export interface OverlayHudProps {
  open: boolean;
  onClose: () => void;
}

export function OverlayHud(_props: OverlayHudProps) {
  return null;
}

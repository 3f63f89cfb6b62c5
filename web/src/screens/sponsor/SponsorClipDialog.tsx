// Slot for the sponsor clip dialog; the dialog itself arrives with its screen.
export interface SponsorClipDialogProps {
  open: boolean;
  onClose: () => void;
  onRewardClaimed: (amount: number) => void;
}

export function SponsorClipDialog(_props: SponsorClipDialogProps) {
  return null;
}

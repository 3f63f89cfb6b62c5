// Slot for the friends dialog; the dialog itself arrives with its screen.
export interface FriendsDialogProps {
  open: boolean;
  onClose: () => void;
}

export function FriendsDialog(_props: FriendsDialogProps) {
  return null;
}

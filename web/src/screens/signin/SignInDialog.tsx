import type { UserRecord } from "../../core/session";

// Slot for the password sign-in dialog; the dialog itself arrives with its screen.
export interface SignInDialogProps {
  open: boolean;
  onClose: () => void;
  onSuccess: (user: UserRecord) => void;
}

export function SignInDialog(_props: SignInDialogProps) {
  return null;
}

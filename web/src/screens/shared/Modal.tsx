import type { ReactNode } from "react";

export interface ModalProps {
  open: boolean;
  onClose: () => void;
  /** Accessible name of the dialog. */
  label: string;
  /** "soft": 45 % black, 8 px blur (forms); "deep": 72 % black, 24 px blur (large panels). */
  backdrop?: "soft" | "deep";
  zIndex?: number;
  className?: string;
  children: ReactNode;
}

/** The shared dialog look: a blurred backdrop that closes on press, and a card that does not. */
export function Modal({ open, onClose, label, backdrop = "soft", zIndex, className, children }: ModalProps) {
  if (!open) return null;
  return (
    <div
      className={`zc-modal-backdrop zc-backdrop-${backdrop}`}
      style={zIndex === undefined ? undefined : { zIndex }}
      onClick={onClose}
    >
      <div
        className={`zc-modal-card${className ? ` ${className}` : ""}`}
        role="dialog"
        aria-modal="true"
        aria-label={label}
        onClick={(e) => e.stopPropagation()}
      >
        {children}
      </div>
    </div>
  );
}

import { useRef, type ReactNode } from "react";
import { DIALOG_LAYER, useDismiss } from "./useDismiss";

export interface ModalProps {
  open: boolean;
  onClose: () => void;
  /** Accessible name of the dialog. */
  label: string;
  /** "soft": 65 % black, 8 px blur (forms); "deep": 80 % black, 24 px blur (large panels). */
  backdrop?: "soft" | "deep";
  zIndex?: number;
  className?: string;
  children: ReactNode;
}

/**
 * The shared dialog look: a blurred backdrop that closes on press, and a card that does not.
 * Escape closes it too, and focus returns to what opened it.
 */
export function Modal(props: ModalProps) {
  if (!props.open) return null;
  return <OpenModal {...props} />;
}

function OpenModal({ onClose, label, backdrop = "soft", zIndex, className, children }: ModalProps) {
  const layerRef = useRef<HTMLDivElement>(null);
  useDismiss(layerRef, onClose);
  return (
    // Pointer-only: the keyboard closes the dialog with Escape (useDismiss).
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions
    <div
      ref={layerRef}
      className={`zc-modal-backdrop zc-backdrop-${backdrop}`}
      style={zIndex === undefined ? undefined : { zIndex }}
      onClick={(e) => {
        // A press on the backdrop itself, not one that bubbled up from the card.
        if (e.target === e.currentTarget) onClose();
      }}
      {...{ [DIALOG_LAYER]: "" }}
    >
      <div
        className={`zc-modal-card${className ? ` ${className}` : ""}`}
        role="dialog"
        aria-modal="true"
        aria-label={label}
      >
        {children}
      </div>
    </div>
  );
}

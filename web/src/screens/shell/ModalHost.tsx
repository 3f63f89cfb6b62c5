import type { UserRecord } from "../../core/session";
import { FriendsDialog } from "../friends/FriendsDialog";
import { OverlayHud } from "../overlay/OverlayHud";
import { SettingsDialog, type SettingsTabId } from "../settings/SettingsDialog";
import { SignInDialog } from "../signin/SignInDialog";
import { SponsorClipDialog } from "../sponsor/SponsorClipDialog";

export interface ModalFlags {
  sponsorOpen: boolean;
  signInOpen: boolean;
  settingsOpen: boolean;
  settingsTab: SettingsTabId;
  friendsOpen: boolean;
  overlayVisible: boolean;
}

export const closedModals: ModalFlags = {
  sponsorOpen: false,
  signInOpen: false,
  settingsOpen: false,
  settingsTab: "appearance",
  friendsOpen: false,
  overlayVisible: false,
};

export interface ModalHostProps {
  flags: ModalFlags;
  update: (patch: Partial<ModalFlags>) => void;
  onSignInSuccess: (user: UserRecord) => void;
}

/** Every dialog of the main view, in stacking order; the overlay HUD comes last, above them all. */
export function ModalHost({ flags, update, onSignInSuccess }: ModalHostProps) {
  return (
    <>
      <SponsorClipDialog
        open={flags.sponsorOpen}
        onClose={() => update({ sponsorOpen: false })}
      />
      <SignInDialog
        open={flags.signInOpen}
        onClose={() => update({ signInOpen: false })}
        onSuccess={onSignInSuccess}
      />
      <SettingsDialog
        open={flags.settingsOpen}
        onClose={() => update({ settingsOpen: false })}
        initialTab={flags.settingsTab}
      />
      <FriendsDialog open={flags.friendsOpen} onClose={() => update({ friendsOpen: false })} />
      <OverlayHud open={flags.overlayVisible} onClose={() => update({ overlayVisible: false })} />
    </>
  );
}

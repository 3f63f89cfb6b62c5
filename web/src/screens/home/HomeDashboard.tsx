import { useCallback } from "react";
import { toggleFavoriteGame, type UserRecord } from "../../core/session";
import { MyGames } from "../shared/games/MyGames";
import { VerifiedSessions } from "../shared/games/VerifiedSessions";
import { SignInAgain } from "../shared/SignInAgain";
import { TabCanvas } from "../shared/TabCanvas";
import { FavoriteGames } from "./FavoriteGames";
import { SponsorCard } from "./SponsorCard";
import { TrackerStrip } from "./TrackerStrip";
import { useDashboardStats } from "./useDashboardStats";
import "./home.css";
import "../shared/games/games.css";

export interface HomeDashboardProps {
  user: UserRecord;
  /** Makes a record the shell's current user (the account state's setUser). */
  onUserChange: (next: (current: UserRecord) => UserRecord) => void;
  onSponsorRequest: () => void;
  onSignInRequest: () => void;
  sessionLapsed?: boolean;
}

/** The home tab: sponsor card, tracker strip, favourites, My Games and Verified Sessions. */
export function HomeDashboard({
  user,
  onUserChange,
  onSponsorRequest,
  onSignInRequest,
  sessionLapsed = false,
}: HomeDashboardProps) {
  const stats = useDashboardStats(user.id);
  const favoriteIds = Array.isArray(user.favoriteGames) ? user.favoriteGames : [];
  // Applied to the shell's record of the moment, so two quick toggles never undo each other.
  const toggleFavorite = useCallback(
    (gameId: string) => onUserChange((current) => toggleFavoriteGame(current, gameId)),
    [onUserChange],
  );

  return (
    <TabCanvas tab="home">
      <div className="zc-home" data-home>
        {sessionLapsed && <SignInAgain userId={user.id} onSignIn={onSignInRequest} variant="home" />}
        <SponsorCard onSponsorRequest={onSponsorRequest} />
        <TrackerStrip
          user={user}
          stats={stats}
          onSponsorRequest={onSponsorRequest}
          onSignInRequest={onSignInRequest}
        />
        <FavoriteGames userId={user.id} favoriteIds={favoriteIds} onToggleFavorite={toggleFavorite} />
        <MyGames favoriteIds={favoriteIds} onToggleFavorite={toggleFavorite} lastScannedText={stats.lastScannedText} />
        <VerifiedSessions />
      </div>
    </TabCanvas>
  );
}

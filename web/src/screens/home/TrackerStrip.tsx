import type { ReactNode } from "react";
import { CirclePlus, Clock, Flame, Gamepad2, Medal, Play, Wallet } from "lucide-react";
import type { DashboardStats } from "../../core/play";
import { fallbackAvatar, isSignedIn, type UserRecord } from "../../core/session";
import { CoinIcon } from "../shared/CoinIcon";
import { leagueFiguresFor, leagueLine } from "../shared/leagueLine";
import { useLeagueLive } from "../shared/useLeagueLive";
import { fiatEstimate, formatZcAmount } from "../shared/money";
import { capPercentage, experienceFor, levelBasis, levelFor } from "./homeLogic";
import { Avatar } from "../shared/Avatar";

export interface TrackerStripProps {
  user: UserRecord;
  stats: DashboardStats;
  onSponsorRequest: () => void;
  onSignInRequest: () => void;
}

function ProfileCell({ user, onSponsorRequest, onSignInRequest }: Omit<TrackerStripProps, "stats">) {
  const signedIn = isSignedIn(user);
  const avatar = fallbackAvatar(user.avatar, user.username);
  return (
    <div className="zc-strip-profile" data-strip-profile>
      <div className="zc-strip-avatar">
        <Avatar src={avatar} name={user.username} size={40} />
        <span className="zc-strip-online" aria-hidden="true" />
        <span className="zc-strip-level-pill" data-profile-level title="Level">
          {levelFor(levelBasis(user))}
        </span>
      </div>
      <div className="zc-strip-who">
        <div className="zc-strip-name-row">
          <span className="zc-strip-name" data-profile-name>
            {user.username}
          </span>
          {signedIn && (
            <span className="zc-pro-pill" data-pro-pill>
              PRO
            </span>
          )}
        </div>
        <div className="zc-strip-balance" data-profile-balance>
          <CoinIcon size={14} />
          <span>{formatZcAmount(user.zephiCoins)} ZC</span>
          <span className="zc-dim">(${fiatEstimate(user.zephiCoins)})</span>
        </div>
      </div>
      {signedIn ? (
        <button
          type="button"
          className="zc-strip-earn"
          aria-label="Earn ZephiCoins"
          title="Earn ZephiCoins"
          data-earn-button
          onClick={onSponsorRequest}
        >
          <CirclePlus size={18} aria-hidden="true" />
        </button>
      ) : (
        <button type="button" className="zc-strip-signin" data-strip-signin onClick={onSignInRequest}>
          Sign in
        </button>
      )}
    </div>
  );
}

function MeterCell({ stats, onSponsorRequest }: { stats: DashboardStats; onSponsorRequest: () => void }) {
  const session = stats.activeSession;
  const league = leagueFiguresFor(session, useLeagueLive());
  if (session && session.isActive) {
    return (
      <div className="zc-strip-meter zc-tracking" data-strip-meter="tracking">
        <div className="zc-meter-head">
          <span className="zc-meter-title zc-tracking-title">
            <Gamepad2 size={15} className="zc-pulse" aria-hidden="true" />
            TRACKING ACTIVE
          </span>
          <span className="zc-meter-side" data-session-minutes>
            Session {session.minutesPlayed}m
          </span>
        </div>
        <div className="zc-meter-game">
          <strong data-session-game>{session.gameName}</strong>
          <span className="zc-success-text" data-session-earned>
            +{formatZcAmount(session.coinsEarned)} ZC
          </span>
        </div>
        {league && (
          <div className="zc-meter-league" data-session-league>
            {leagueLine(league)}
          </div>
        )}
        <div className="zc-meter-track">
          <div className="zc-meter-fill zc-tracking-fill" />
        </div>
      </div>
    );
  }
  const total = stats.totalEarned;
  const level = levelFor(total);
  const percent = capPercentage(stats.todayEarned, stats.dailyCap);
  return (
    <div className="zc-strip-meter" data-strip-meter="idle">
      <div className="zc-meter-head">
        <span className="zc-meter-title">
          <Medal size={15} className="zc-amber" aria-hidden="true" />
          <span data-meter-level>Level {level}</span>
          <span className="zc-meter-next">Next: Level {level + 1}</span>
        </span>
        <span className="zc-meter-side" data-meter-xp>
          {experienceFor(total)} / 100 XP
        </span>
      </div>
      <div
        className="zc-meter-track"
        role="progressbar"
        aria-label="Daily cap"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
      >
        <div
          className={`zc-meter-fill${stats.capReached ? " zc-full" : ""}`}
          data-meter-fill
          style={{ width: `${stats.capReached ? 100 : percent}%` }}
        />
      </div>
      <div className="zc-meter-foot">
        <span className="zc-meter-cap" data-meter-cap>
          <Flame size={14} className="zc-amber" aria-hidden="true" />
          <span>Daily Cap:</span>
          <strong>
            {formatZcAmount(stats.todayEarned)} / {formatZcAmount(stats.dailyCap)} ZC
          </strong>
          <span>({percent}%)</span>
        </span>
        <span className="zc-meter-reset">
          <Clock size={13} aria-hidden="true" />
          <span data-resets-in>Resets in {stats.resetsIn}</span>
          {stats.capReached && (
            <button
              type="button"
              className="zc-meter-play"
              aria-label="Watch a sponsor clip"
              title="Watch a sponsor clip"
              data-cap-play
              onClick={onSponsorRequest}
            >
              <Play size={12} aria-hidden="true" />
            </button>
          )}
        </span>
      </div>
    </div>
  );
}

interface Tile {
  title: string;
  icon: ReactNode;
  value: string;
  label: string;
  tint: string;
  highlight?: boolean;
}

function StatTiles({ stats }: { stats: DashboardStats }) {
  const tiles: Tile[] = [
    {
      title: "Earned today from gaming and quests",
      icon: <Wallet size={14} aria-hidden="true" />,
      value: `${formatZcAmount(stats.todayCredited)} ZC`,
      label: "Today",
      tint: "var(--color-success)",
    },
    {
      title: "Matches verified this week",
      icon: <Gamepad2 size={14} aria-hidden="true" />,
      value: String(stats.matchesTrackedWeek),
      label: "Matches",
      tint: "#818cf8",
    },
    {
      title: "Active gameplay hours this week",
      icon: <Clock size={14} aria-hidden="true" />,
      value: `${stats.hoursPlayedWeek.toFixed(1)}h`,
      label: "Playtime",
      tint: "#38bdf8",
    },
    {
      title: "Total lifetime ZephiCoins earned",
      icon: <CoinIcon size={16} />,
      value: `${formatZcAmount(stats.totalEarned)} ZC`,
      label: "Lifetime",
      tint: "var(--color-primary)",
      highlight: true,
    },
  ];
  return (
    <div className="zc-strip-tiles" data-strip-tiles>
      {tiles.map((t) => (
        <div key={t.label} className={`zc-tile${t.highlight ? " zc-tile-hi" : ""}`} title={t.title} data-tile={t.label}>
          <span className="zc-tile-icon" style={{ color: t.tint }}>
            {t.icon}
          </span>
          <span className="zc-tile-text">
            <span className="zc-tile-value" style={t.highlight ? { color: "var(--primary-text)" } : undefined}>
              {t.value}
            </span>
            <span className="zc-tile-label">{t.label}</span>
          </span>
        </div>
      ))}
    </div>
  );
}

/** Who is signed in, the daily cap meter or the live session, and four statistics. */
export function TrackerStrip(props: TrackerStripProps) {
  return (
    <section className="zc-strip" data-tracker-strip aria-label="Daily tracker">
      <ProfileCell user={props.user} onSponsorRequest={props.onSponsorRequest} onSignInRequest={props.onSignInRequest} />
      <span className="zc-strip-divider" aria-hidden="true" />
      <MeterCell stats={props.stats} onSponsorRequest={props.onSponsorRequest} />
      <span className="zc-strip-divider" aria-hidden="true" />
      <StatTiles stats={props.stats} />
    </section>
  );
}

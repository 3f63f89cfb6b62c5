import type { ReactNode } from "react";
import { CirclePlus, Clock, Flame, Gamepad2, Medal, Play, Wallet } from "lucide-react";
import { earnedTotal, type DashboardStats } from "../../core/play";
import { fallbackAvatar, isSignedIn, type UserRecord } from "../../core/session";
import { CoinIcon } from "../shared/CoinIcon";
import { leagueFiguresFor, leagueLine } from "../shared/leagueLine";
import { useLeagueLive } from "../shared/useLeagueLive";
import { fiatEstimate, formatZcAmount } from "../shared/money";
import { capPercentage, experienceFor, levelFor } from "./homeLogic";
import { Avatar } from "../shared/Avatar";
import { t } from "../../i18n/translate";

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
        <span className="zc-strip-level-pill" data-profile-level title={t("strip.level")}>
          {levelFor(earnedTotal(user))}
        </span>
      </div>
      <div className="zc-strip-who">
        <div className="zc-strip-name-row">
          <span className="zc-strip-name" title={user.username} data-profile-name>
            {user.username}
          </span>
          {signedIn && (
            <span className="zc-pro-pill" data-pro-pill>
              {t("strip.pro")}
            </span>
          )}
        </div>
        <div className="zc-strip-balance" data-profile-balance>
          <CoinIcon size={14} />
          <span dir="ltr">{formatZcAmount(user.zephiCoins)} ZC</span>
          <span className="zc-dim" dir="ltr">(${fiatEstimate(user.zephiCoins)})</span>
        </div>
      </div>
      {signedIn ? (
        <button
          type="button"
          className="zc-strip-earn"
          aria-label={t("strip.earn")}
          title={t("strip.earn")}
          data-earn-button
          onClick={onSponsorRequest}
        >
          <CirclePlus size={18} aria-hidden="true" />
        </button>
      ) : (
        <button type="button" className="zc-btn zc-strip-signin" data-strip-signin onClick={onSignInRequest}>
          {t("strip.signIn")}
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
            {t("strip.trackingActive")}
          </span>
          <span className="zc-meter-side" data-session-minutes>
            {t("strip.session", { minutes: String(session.minutesPlayed) })}
          </span>
        </div>
        <div className="zc-meter-game">
          <strong data-session-game>{session.gameName}</strong>
          <span className="zc-success-text" data-session-earned>
            {t("strip.earned", { amount: formatZcAmount(session.coinsEarned) })}
          </span>
        </div>
        {league && (
          <div className="zc-meter-league" data-session-league>
            {leagueLine(league)}
          </div>
        )}
        <div className="zc-track">
          <div className="zc-track-fill zc-tracking-fill" />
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
          <span data-meter-level>{t("strip.levelN", { level: String(level) })}</span>
          <span className="zc-meter-next">{t("strip.nextLevel", { level: String(level + 1) })}</span>
        </span>
        <span className="zc-meter-side" data-meter-xp>
          {t("strip.xp", { xp: String(experienceFor(total)) })}
        </span>
      </div>
      <div
        className="zc-track"
        role="progressbar"
        aria-label={t("strip.dailyCap")}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
      >
        <div
          className={`zc-track-fill${stats.capReached ? " zc-full" : ""}`}
          data-meter-fill
          style={{ width: `${stats.capReached ? 100 : percent}%` }}
        />
      </div>
      <div className="zc-meter-foot">
        <span className="zc-meter-cap" data-meter-cap>
          <Flame size={14} className="zc-amber" aria-hidden="true" />
          <span>{t("strip.dailyCapLabel")}</span>
          <strong dir="ltr">
            {formatZcAmount(stats.todayEarned)} / {formatZcAmount(stats.dailyCap)} ZC
          </strong>
          <span dir="ltr">({percent}%)</span>
        </span>
        <span className="zc-meter-reset">
          <Clock size={13} aria-hidden="true" />
          <span data-resets-in>{t("strip.resetsIn", { time: stats.resetsIn })}</span>
          {stats.capReached && (
            <button
              type="button"
              className="zc-meter-play"
              aria-label={t("strip.watchClip")}
              title={t("strip.watchClip")}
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
  /** The tile's name in the page, whatever the language. */
  id: string;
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
      id: "Today",
      title: t("strip.todayTitle"),
      icon: <Wallet size={14} aria-hidden="true" />,
      value: `${formatZcAmount(stats.todayCredited)} ZC`,
      label: t("strip.today"),
      tint: "var(--color-success)",
    },
    {
      id: "Matches",
      title: t("strip.matchesTitle"),
      icon: <Gamepad2 size={14} aria-hidden="true" />,
      value: String(stats.matchesTrackedWeek),
      label: t("strip.matches"),
      tint: "#818cf8",
    },
    {
      id: "Playtime",
      title: t("strip.playtimeTitle"),
      icon: <Clock size={14} aria-hidden="true" />,
      value: `${stats.hoursPlayedWeek.toFixed(1)}h`,
      label: t("strip.playtime"),
      tint: "#38bdf8",
    },
    {
      id: "Lifetime",
      title: t("strip.lifetimeTitle"),
      icon: <CoinIcon size={16} />,
      value: `${formatZcAmount(stats.totalEarned)} ZC`,
      label: t("strip.lifetime"),
      tint: "var(--color-primary)",
      highlight: true,
    },
  ];
  return (
    <div className="zc-strip-tiles" data-strip-tiles>
      {tiles.map((tile) => (
        <div key={tile.id} className={`zc-tile${tile.highlight ? " zc-tile-hi" : ""}`} title={tile.title} data-tile={tile.id}>
          <span className="zc-tile-icon" style={{ color: tile.tint }}>
            {tile.icon}
          </span>
          <span className="zc-tile-text">
            <span className="zc-tile-value" dir="ltr" style={tile.highlight ? { color: "var(--primary-text)" } : undefined}>
              {tile.value}
            </span>
            <span className="zc-tile-label">{tile.label}</span>
          </span>
        </div>
      ))}
    </div>
  );
}

/** Who is signed in, the daily cap meter or the live session, and four statistics. */
export function TrackerStrip(props: TrackerStripProps) {
  return (
    <section className="zc-card zc-strip" data-tracker-strip aria-label={t("strip.label")}>
      <ProfileCell user={props.user} onSponsorRequest={props.onSponsorRequest} onSignInRequest={props.onSignInRequest} />
      <span className="zc-strip-divider" aria-hidden="true" />
      <MeterCell stats={props.stats} onSponsorRequest={props.onSponsorRequest} />
      <span className="zc-strip-divider" aria-hidden="true" />
      <StatTiles stats={props.stats} />
    </section>
  );
}

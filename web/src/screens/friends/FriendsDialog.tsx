import { useEffect, useRef, useState, type FormEvent } from "react";
import { Search, Trash2, UserPlus, Users } from "lucide-react";
import {
  loadFriends,
  refreshFriends,
  removeFriend,
  searchUsers,
  sendFriendRequest,
  type PlayerEntry,
  type PlayerStats,
} from "../../core/friends";
import { fallbackAvatar, getCurrentUser, GUEST_ID } from "../../core/session";
import { t } from "../../i18n/translate";
import { Avatar } from "../shared/Avatar";
import { CloseCircleIcon } from "../shared/CloseCircleIcon";
import { Modal } from "../shared/Modal";
import { useFocusTrap } from "../shared/useFocusTrap";
import "./friends.css";

export interface FriendsDialogProps {
  open: boolean;
  onClose: () => void;
}

type FriendsTab = "add" | "list";

const ownerId = () => getCurrentUser().id || GUEST_ID;

function PlayerAvatar({ player }: { player: PlayerEntry }) {
  return <Avatar className="zc-fr-avatar" src={fallbackAvatar(player.avatar, player.username)} name={player.username} size={32} />;
}

/** "12 h played · 7 quests · 3.40 ZC earned". */
function statsText(stats: PlayerStats): string {
  const minutes = Math.floor(stats.playMinutes);
  const played =
    minutes < 60
      ? t("friends.statsMinutes", { count: minutes })
      : t("friends.statsHours", { count: Math.floor(minutes / 60) });
  return [
    played,
    t("friends.statsQuests", { count: stats.questsCompleted }),
    t("friends.statsEarned", { zc: stats.zcEarned.toFixed(2) }),
  ].join(" · ");
}

/** The player's figures, when they show them. */
function PlayerStatsLine({ player }: { player: PlayerEntry }) {
  if (!player.stats) return null;
  return (
    <span className="zc-fr-stats" data-player-stats>
      {statsText(player.stats)}
    </span>
  );
}

function AddFriendTab({ onFriendsChanged }: { onFriendsChanged: () => void }) {
  const [query, setQuery] = useState("");
  const [searching, setSearching] = useState(false);
  const [results, setResults] = useState<PlayerEntry[]>([]);
  const [message, setMessage] = useState("");
  const live = useRef(true);
  useEffect(
    () => () => {
      live.current = false;
    },
    [],
  );

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (searching || query.trim() === "") return;
    setMessage("");
    setSearching(true);
    const found = await searchUsers(query, getCurrentUser().id);
    if (!live.current) return;
    setSearching(false);
    setResults(found);
    if (found.length === 0) setMessage(t("friends.noUsers"));
  };

  const send = async (player: PlayerEntry) => {
    const result = await sendFriendRequest(getCurrentUser(), player);
    if (!live.current) return;
    setMessage(result.message);
    onFriendsChanged();
  };

  return (
    <div className="zc-fr-add">
      <form className="zc-fr-form" onSubmit={(e) => void submit(e)} role="search">
        <input
          className="zc-fr-input"
          type="text"
          placeholder={t("friends.searchPlaceholder")}
          aria-label={t("friends.searchLabel")}
          value={query}
          // The user opened this dialog or tab to search: typing goes straight to the field.
          // eslint-disable-next-line jsx-a11y/no-autofocus
          autoFocus
          onChange={(e) => setQuery(e.currentTarget.value)}
          data-friends-query
        />
        <button type="submit" className="zc-fr-primary zc-fr-search" disabled={searching} data-friends-search>
          <Search size={16} aria-hidden="true" />
          {searching ? t("friends.searching") : t("friends.search")}
        </button>
      </form>
      {message && (
        <p className="zc-fr-message" role="status" data-friends-message>
          {message}
        </p>
      )}
      {results.length > 0 && (
        <ul className="zc-fr-list zc-fr-results" data-friends-results>
          {results.map((player) => (
            <li key={player.id} className="zc-fr-row" data-player-id={player.id}>
              <PlayerAvatar player={player} />
              <span className="zc-fr-name-block">
                <span className="zc-fr-name">{player.username}</span>
                <PlayerStatsLine player={player} />
              </span>
              <button type="button" className="zc-fr-primary zc-fr-send" onClick={() => void send(player)}>
                <UserPlus size={14} aria-hidden="true" />
                {t("friends.sendRequest")}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function MyFriendsTab({ onFriendsChanged }: { onFriendsChanged: () => void }) {
  const [friends, setFriends] = useState(() => loadFriends(ownerId()));
  // The kept list at once, then each friend as the server has them now (figures included).
  useEffect(() => {
    let live = true;
    void refreshFriends(ownerId()).then((fresh) => {
      if (!live) return;
      const byId = new Map(fresh.map((entry) => [entry.id, entry]));
      // Removals made meanwhile stay removed.
      setFriends((current) => current.map((entry) => byId.get(entry.id) ?? entry));
    });
    return () => {
      live = false;
    };
  }, []);
  if (friends.length === 0) {
    return (
      <div className="zc-fr-empty" data-friends-empty>
        <Users size={32} className="zc-fr-empty-icon" aria-hidden="true" />
        <div className="zc-fr-empty-title">{t("friends.noFriends")}</div>
        <div className="zc-fr-empty-text">{t("friends.noFriendsText")}</div>
      </div>
    );
  }
  return (
    <ul className="zc-fr-list zc-fr-friends" data-friends-list>
      {friends.map((friend) => (
        <li key={friend.id} className="zc-fr-row" data-friend-id={friend.id}>
          <PlayerAvatar player={friend} />
          <span className="zc-fr-name-block">
            <span className="zc-fr-name">{friend.username}</span>
            <span className="zc-fr-online">{t("friends.online")}</span>
            <PlayerStatsLine player={friend} />
          </span>
          <button
            type="button"
            className="zc-fr-remove"
            aria-label={t("friends.remove")}
            onClick={() => {
              removeFriend(ownerId(), friend.id);
              // The others keep the figures the server sent.
              setFriends((current) => current.filter((entry) => entry.id !== friend.id));
              onFriendsChanged();
            }}
          >
            <Trash2 size={16} aria-hidden="true" />
          </button>
        </li>
      ))}
    </ul>
  );
}

export function FriendsDialog({ open, onClose }: FriendsDialogProps) {
  // Kept across openings: the dialog reopens on the tab last shown.
  const [tab, setTab] = useState<FriendsTab>("add");
  return (
    <Modal open={open} onClose={onClose} label={t("friends.title")} className="zc-fr-card">
      <FriendsBody tab={tab} setTab={setTab} onClose={onClose} />
    </Modal>
  );
}

/** Mounted afresh at each opening, so every opening starts with a fresh tab. */
function FriendsBody({
  tab,
  setTab,
  onClose,
}: {
  tab: FriendsTab;
  setTab: (tab: FriendsTab) => void;
  onClose: () => void;
}) {
  // Each press on a tab shows its content afresh.
  const [shown, setShown] = useState(0);
  const trapRef = useRef<HTMLDivElement>(null);
  useFocusTrap(trapRef);
  // Redraws the tab count after a request or a removal.
  const [, setVersion] = useState(0);
  const friendsChanged = () => setVersion((n) => n + 1);

  const show = (next: FriendsTab) => {
    setTab(next);
    setShown((n) => n + 1);
  };

  // The list's length as it is when the dialog is drawn.
  const count = loadFriends(ownerId()).length;

  return (
    <div data-friends-dialog ref={trapRef}>
      <button type="button" className="zc-close zc-fr-close" aria-label={t("friends.close")} onClick={onClose}>
        <CloseCircleIcon size={20} />
      </button>
      <div className="zc-fr-header">
        <h2 className="zc-dialog-title">{t("friends.title")}</h2>
        <p className="zc-dialog-lead">{t("friends.lead")}</p>
      </div>
      <div className="zc-fr-tabs" role="tablist" aria-label={t("friends.tabs")}>
        <button
          type="button"
          role="tab"
          aria-selected={tab === "add"}
          className={`zc-fr-tab${tab === "add" ? " zc-current" : ""}`}
          data-friends-tab="add"
          onClick={() => show("add")}
        >
          <UserPlus size={14} aria-hidden="true" />
          {t("friends.addTab")}
        </button>
        <button
          type="button"
          role="tab"
          aria-selected={tab === "list"}
          className={`zc-fr-tab${tab === "list" ? " zc-current" : ""}`}
          data-friends-tab="list"
          onClick={() => show("list")}
        >
          <Users size={14} aria-hidden="true" />
          {t("friends.listTab", { count })}
        </button>
      </div>
      <div className="zc-fr-body" role="tabpanel" key={`${tab}-${shown}`}>
        {tab === "add" ? (
          <AddFriendTab onFriendsChanged={friendsChanged} />
        ) : (
          <MyFriendsTab onFriendsChanged={friendsChanged} />
        )}
      </div>
    </div>
  );
}

import { PreferenceToggle, SectionHeading } from "../parts";
import { PREFERENCE_ROWS } from "../settingsTable";

export function NotificationsPage() {
  return (
    <>
      <SectionHeading title="Notifications" description="Choose what Zephion tells you about while you play." />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_quest_complete} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_zc_earned} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_streak} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_friend_request} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_marketplace} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_sound} />
    </>
  );
}

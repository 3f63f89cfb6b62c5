import { PreferenceToggle, SectionHeading } from "../parts";
import { PREFERENCE_ROWS } from "../settingsTable";
import { t } from "../../../i18n/translate";

export function NotificationsPage() {
  return (
    <>
      <SectionHeading title={t("settings.page.notifications")} description={t("settings.notificationsDesc")} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_quest_complete} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_zc_earned} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_streak} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_friend_request} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_marketplace} />
      <PreferenceToggle row={PREFERENCE_ROWS.notify_sound} />
    </>
  );
}

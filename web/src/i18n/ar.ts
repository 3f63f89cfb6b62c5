import type { Message } from "./catalogue";
import type { MessageKey } from "./en";

/**
 * The Arabic texts, the same keys as English. A count's text lists all six forms Arabic
 * grammar uses (zero, one, two, few, many, other).
 */
export const ar = {
  "onboarding.gamesFound": {
    zero: "لم يُعثر على أي لعبة مثبّتة",
    one: "عُثر على لعبة مثبّتة واحدة",
    two: "عُثر على لعبتين مثبّتتين",
    few: "عُثر على {count} ألعاب مثبّتة",
    many: "عُثر على {count} لعبة مثبّتة",
    other: "عُثر على {count} لعبة مثبّتة",
  },
  "onboarding.installedGroup": "مثبّتة على هذا الجهاز ({count})",
  "onboarding.moreGroup": "ألعاب أخرى مدعومة ({count})",
  "onboarding.continueSelected": "متابعة ({count} محدّدة)",
  "hud.minutes": {
    zero: "{count} دقيقة",
    one: "دقيقة واحدة",
    two: "دقيقتان",
    few: "{count} دقائق",
    many: "{count} دقيقة",
    other: "{count} دقيقة",
  },
  "nav.questsOpen": "المهام، {count} مفتوحة",
  "home.pinnedCount": "{count} مثبّتة",
  "games.readyCount": "{count} جاهزة",
  "friends.listTab": "أصدقائي ({count})",
  "settings.detectedGames": "مكتشفة على هذا الجهاز ({count})",
  "settings.missingGames": "غير مثبّتة ({count})",
} as const satisfies Record<MessageKey, Message>;

import { readSetting } from "../core/settings";
import { ar } from "./ar";
import type { Message, MessageValues } from "./catalogue";
import { en, type MessageKey } from "./en";

/** Every language of the interface: its catalogue and writing direction. Adding a language is
 * adding its catalogue here. */
export const LOCALES = {
  en: { messages: en, dir: "ltr", numbers: "en", native: "English" },
  // Latin digits: amounts, times and counts read the same in both languages.
  ar: { messages: ar, dir: "rtl", numbers: "ar-u-nu-latn", native: "العربية" },
} as const satisfies Record<
  string,
  { messages: Record<MessageKey, Message>; dir: "ltr" | "rtl"; numbers: string; native: string }
>;

export type Locale = keyof typeof LOCALES;

export type Translate = (key: MessageKey, values?: MessageValues) => string;

export function isLocale(value: unknown): value is Locale {
  return typeof value === "string" && Object.prototype.hasOwnProperty.call(LOCALES, value);
}

/** The `language` setting; an unknown value is English. */
export function activeLocale(): Locale {
  const chosen = readSetting("language");
  return isLocale(chosen) ? chosen : "en";
}

/** The languages in the order the Language page lists them. */
export const LOCALE_CODES = Object.keys(LOCALES) as Locale[];

export function directionOf(locale: Locale): "ltr" | "rtl" {
  return LOCALES[locale].dir;
}

// Isolates keep a filled-in value in one run inside right-to-left text: a number or an amount
// (with its sign and unit) left to right, a name in its own first strong direction.
const LRI = "\u2066";
const FSI = "\u2068";
const PDI = "\u2069";
const RTL_LETTER = /[\u0590-\u08ff\ufb1d-\ufefc]/;

function isolated(value: string): string {
  return (RTL_LETTER.test(value) ? FSI : LRI) + value + PDI;
}

// "+0.05 ZC" and "$0.01" read as one left-to-right unit: the sign, currency and unit join the
// number's isolate. (A text made of figures alone is written whole inside an isolate in its
// catalogue.)
const AMOUNT = new RegExp(`([+\\-\u2212$]*)${LRI}([^${PDI}]*)${PDI}( ZC)?`, "g");

function withAmountsWhole(text: string): string {
  // A no-break space keeps a wrapped line from parting the unit from its number.
  return text.replace(AMOUNT, (_all, before: string, number: string, unit = "") =>
    LRI + before + number + unit.replace(" ", "\u00a0") + PDI,
  );
}

/**
 * The texts of one language. A count is shown in the language's digits, and a text with
 * plural forms takes the one its language's rules choose for the count.
 */
export function translator(locale: Locale): Translate {
  const { messages, numbers: numberLocale, dir } = LOCALES[locale];
  const plurals = new Intl.PluralRules(locale);
  const numbers = new Intl.NumberFormat(numberLocale);
  const isolate = dir === "rtl" ? isolated : (text: string) => text;
  return (key, values = {}) => {
    const message: Message = messages[key];
    const count = values.count;
    const text =
      typeof message === "string"
        ? message
        : (message[typeof count === "number" ? plurals.select(count) : "other"] ?? message.other);
    const filled = text.replace(/\{(\w+)\}/g, (slot, name: string) => {
      const value = values[name];
      if (value === undefined) return slot;
      return isolate(typeof value === "number" ? numbers.format(value) : value);
    });
    return dir === "rtl" ? withAmountsWhole(filled) : filled;
  };
}

const translators: Record<Locale, Translate> = { en: translator("en"), ar: translator("ar") };

/** The texts of the language chosen now (read at each call, so a switch applies at once). */
export const t: Translate = (key, values) => translators[activeLocale()](key, values);

export function translatorFor(locale: Locale): Translate {
  return translators[locale];
}

/** The locale that dates and numbers written outside a text follow in the chosen language. */
export function formatLocale(): string {
  return LOCALES[activeLocale()].numbers;
}

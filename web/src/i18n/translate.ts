import type { Message, MessageValues } from "./catalogue";
import { en, type MessageKey } from "./en";

export type Locale = "en";

const catalogues: Record<Locale, Record<MessageKey, Message>> = { en };

export type Translate = (key: MessageKey, values?: MessageValues) => string;

/**
 * The texts of one language. A count is shown in the language's digits, and a text with
 * plural forms takes the one its language's rules choose for the count.
 */
export function translator(locale: Locale): Translate {
  const messages = catalogues[locale];
  const plurals = new Intl.PluralRules(locale);
  const numbers = new Intl.NumberFormat(locale);
  return (key, values = {}) => {
    const message = messages[key];
    const count = values.count;
    const text =
      typeof message === "string"
        ? message
        : (message[typeof count === "number" ? plurals.select(count) : "other"] ?? message.other);
    return text.replace(/\{(\w+)\}/g, (slot, name: string) => {
      const value = values[name];
      if (value === undefined) return slot;
      return typeof value === "number" ? numbers.format(value) : value;
    });
  };
}

/** The interface's texts (English until the language setting chooses among catalogues). */
export const t: Translate = translator("en");

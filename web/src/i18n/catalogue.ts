/** One text of the interface: a plain string, or one form per plural category of its count. */
export type PluralForms = Partial<Record<Intl.LDMLPluralRule, string>> & { other: string };
export type Message = string | PluralForms;

/** Values put into a text's {name} slots; `count` also chooses the plural form. */
export type MessageValues = Record<string, string | number>;

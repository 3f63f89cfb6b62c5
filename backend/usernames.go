package main

import (
	"strings"
	"unicode"
	"unicode/utf8"

	"github.com/pocketbase/dbx"
	validation "github.com/pocketbase/ozzo-validation/v4"
	"github.com/pocketbase/pocketbase/core"
	"golang.org/x/text/cases"
	"golang.org/x/text/unicode/norm"
)

// A username is kept in NFKC with no blanks around it; usernameKey is its case-folded form,
// unique among accounts (legacy duplicates keep an empty key), for uniqueness and sign-in
// without regard to case.
const usernameKeyField = "username_key"

const maxUsernameLength = 150

func normaliseUsername(s string) string {
	return strings.TrimFunc(norm.NFKC.String(s), unicode.IsSpace)
}

func usernameKey(s string) string {
	return norm.NFKC.String(cases.Fold().String(normaliseUsername(s)))
}

// Characters a name may not hold: invisible, control, formatting and direction marks.
var forbiddenInUsername = []*unicode.RangeTable{
	unicode.Cc, unicode.Cf, unicode.Co, unicode.Cs, unicode.Zl, unicode.Zp,
	unicode.Variation_Selector, unicode.Other_Default_Ignorable_Code_Point,
	unicode.Bidi_Control, unicode.Join_Control,
}

// usernameProblem is why a normalised name is refused, or "".
func usernameProblem(name string) string {
	if utf8.RuneCountInString(name) > maxUsernameLength {
		return "Must be no more than 150 characters."
	}
	latin, lookAlike := false, false
	for _, r := range name {
		if r == utf8.RuneError || unicode.IsOneOf(forbiddenInUsername, r) || (unicode.IsSpace(r) && r != ' ') {
			return "Must not hold invisible, control or direction characters."
		}
		if r == '<' || r == '>' {
			return "Must not hold < or >."
		}
		switch {
		case unicode.Is(unicode.Latin, r):
			latin = true
		case unicode.Is(unicode.Cyrillic, r), unicode.Is(unicode.Greek, r):
			lookAlike = true
		}
	}
	if latin && lookAlike {
		return "Must not mix Latin letters with Cyrillic or Greek ones."
	}
	return ""
}

func usernameError(code, message string) error {
	return validation.Errors{"username": validation.NewError(code, message)}
}

// prepareUsername normalises a new or changed username and sets its key; a record whose name
// did not change keeps its name and key as they are (an existing record keeps working).
func prepareUsername(app core.App, record *core.Record) error {
	original := record.Original()
	name := record.GetString("username")
	if !record.IsNew() && name == original.GetString("username") {
		record.Set(usernameKeyField, original.GetString(usernameKeyField))
		return nil
	}
	name = normaliseUsername(name)
	if name == "" {
		return usernameError("validation_required", "Cannot be blank.")
	}
	if problem := usernameProblem(name); problem != "" {
		return usernameError("validation_invalid_username", problem)
	}
	key := usernameKey(name)
	var taken int
	err := app.RecordQuery(record.Collection()).
		Select("count(*)").
		AndWhere(dbx.HashExp{usernameKeyField: key}).
		AndWhere(dbx.Not(dbx.HashExp{"id": record.Id})).
		Row(&taken)
	if err != nil {
		return err
	}
	if taken > 0 {
		return usernameError("validation_not_unique", "Value must be unique.")
	}
	record.Set("username", name)
	record.Set(usernameKeyField, key)
	return nil
}

// findUserByUsername finds an account by its name in any case and any normal form.
func findUserByUsername(app core.App, identity string) *core.Record {
	key := usernameKey(identity)
	if key == "" {
		return nil
	}
	record, err := app.FindFirstRecordByData("users", usernameKeyField, key)
	if err != nil {
		return nil
	}
	return record
}

// findUserByIdentity finds an account by e-mail address or username, as a sign-in names it.
func findUserByIdentity(app core.App, identity string) *core.Record {
	if identity == "" || len(identity) > 255 {
		return nil
	}
	if strings.Contains(identity, "@") {
		if record, err := app.FindAuthRecordByEmail("users", identity); err == nil {
			return record
		}
	}
	if record, err := app.FindFirstRecordByData("users", "username", identity); err == nil {
		return record
	}
	return findUserByUsername(app, identity)
}

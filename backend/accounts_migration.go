package main

import (
	"github.com/pocketbase/dbx"
	"github.com/pocketbase/pocketbase/core"
)

const notificationsOwnCreateRule = "@request.auth.id != '' && type = 'friend_request' && user_id != @request.auth.id"

// The friend-request rule before the server worded requests itself.
const notificationsClientCreateRule = notificationsOwnCreateRule + " && data.senderId = @request.auth.id"

// registerAccountsMigration adds the case-folded username key (filled in for existing accounts,
// the oldest keeping a name that several share in different cases), words friend requests on
// the server, and switches rate limits on with our rules.
func registerAccountsMigration() {
	core.AppMigrations.Register(func(app core.App) error {
		users, err := app.FindCollectionByNameOrId("users")
		if err != nil {
			return err
		}
		users.Fields.Add(&core.TextField{Name: usernameKeyField, Hidden: true, Max: 2000})
		if err := app.Save(users); err != nil {
			return err
		}
		if err := fillUsernameKeys(app); err != nil {
			return err
		}
		users.AddIndex("idx_users_username_key", true, usernameKeyField, usernameKeyField+" != ''")
		if err := app.Save(users); err != nil {
			return err
		}

		notifications, err := app.FindCollectionByNameOrId("notifications")
		if err != nil {
			return err
		}
		rule := notificationsOwnCreateRule
		notifications.CreateRule = &rule
		if err := app.Save(notifications); err != nil {
			return err
		}

		settings := app.Settings()
		if settings.RateLimits.Enabled {
			settings.RateLimits.Rules = mergeRateLimitRules(settings.RateLimits.Rules, defaultRateLimitRules())
		} else {
			// PocketBase's stock rules were never in force: ours replace them, an operator's own stay.
			settings.RateLimits.Rules = mergeRateLimitRules(defaultRateLimitRules(), withoutStockRules(settings.RateLimits.Rules))
			settings.RateLimits.Enabled = true
		}
		return app.Save(settings)
	}, func(app core.App) error {
		users, err := app.FindCollectionByNameOrId("users")
		if err != nil {
			return err
		}
		users.RemoveIndex("idx_users_username_key")
		users.Fields.RemoveByName(usernameKeyField)
		if err := app.Save(users); err != nil {
			return err
		}
		notifications, err := app.FindCollectionByNameOrId("notifications")
		if err != nil {
			return err
		}
		rule := notificationsClientCreateRule
		notifications.CreateRule = &rule
		return app.Save(notifications)
	}, "1767000100_accounts.go")
}

func withoutStockRules(rules []core.RateLimitRule) []core.RateLimitRule {
	stock := map[string]bool{"*:auth": true, "*:create": true, "/api/batch": true, "/api/": true}
	out := []core.RateLimitRule{}
	for _, r := range rules {
		if !stock[r.Label] {
			out = append(out, r)
		}
	}
	return out
}

// fillUsernameKeys sets the key of every account, oldest first; an account whose key an older
// one already has keeps an empty key (and its exact name for signing in).
func fillUsernameKeys(app core.App) error {
	var rows []struct {
		ID       string `db:"id"`
		Username string `db:"username"`
	}
	if err := app.DB().Select("id", "username").From("users").OrderBy("created ASC", "id ASC").All(&rows); err != nil {
		return err
	}
	taken := map[string]bool{}
	for _, row := range rows {
		key := usernameKey(row.Username)
		if key == "" || taken[key] {
			continue
		}
		taken[key] = true
		_, err := app.DB().Update("users", dbx.Params{usernameKeyField: key}, dbx.HashExp{"id": row.ID}).Execute()
		if err != nil {
			return err
		}
	}
	return nil
}

package main

// A player's figures for their public profile: play time, quests completed and ZC earned. They
// are running totals on the users record, kept beside users.reward_accepted in the write of
// each accepted reward, so that showing them costs no query whatever the history holds. Others
// see them only while the account's public_stats is on; its owner and the superusers always.

import (
	"encoding/json"
	"math"

	"github.com/pocketbase/dbx"
	"github.com/pocketbase/pocketbase/core"
)

const (
	publicStatsField      = "public_stats"
	gameplayAcceptedField = "gameplay_accepted" // ZC of accepted gameplay rewards
	questsAcceptedField   = "quests_accepted"   // accepted quest rewards
)

// registerPlayerStats adds the choice and the totals to users and keeps the totals.
func registerPlayerStats(app core.App) {
	registerPlayerStatsMigration()
	app.OnRecordCreateExecute("wallet_transactions").BindFunc(countAcceptedReward)
}

// countAcceptedReward adds a desktop reward to its user's totals in the same transaction as its
// insert. The earning rules save a reward only once they accepted it (a superuser's positive
// one counts too, as it does in reward_accepted).
func countAcceptedReward(e *core.RecordEvent) error {
	amount := toMilli(e.Record.GetFloat("amount"))
	update := statsUpdate(e.Record, amount)
	if update == "" {
		return e.Next()
	}
	return e.App.RunInTransaction(func(tx core.App) error {
		e.App = tx
		if err := e.Next(); err != nil {
			return err
		}
		_, err := tx.DB().NewQuery("UPDATE users SET " + update + " WHERE id = {:u}").
			Bind(dbx.Params{"a": amount, "u": e.Record.GetString("user_id")}).Execute()
		return err
	})
}

// statsUpdate is what a reward of amount milli adds to its user's totals, as SQL over the
// amount ({:a}); "" when it adds nothing.
func statsUpdate(record *core.Record, amount int64) string {
	if record.GetString("type") != rewardType || amount <= 0 {
		return ""
	}
	var details rewardDetails
	_ = json.Unmarshal([]byte(record.GetString("details")), &details)
	switch details.GrantType {
	case "gameplay":
		return addMilliSet(gameplayAcceptedField)
	case "quest":
		return questsAcceptedField + " = " + questsAcceptedField + " + 1"
	}
	return ""
}

// showPlayerStats puts the figures into the record's export.
func showPlayerStats(record *core.Record) {
	gameplayMilli := math.Round(record.GetFloat(gameplayAcceptedField) * 1000)
	record.WithCustomData(true)
	// The credited play time, whole minutes at the gameplay tick's rate.
	record.Set("play_minutes", int64(gameplayMilli)*rewards.tickMs/(60_000*rewards.tickMilli))
	record.Set("quests_completed", record.GetInt(questsAcceptedField))
	record.Set("zc_earned", math.Round(record.GetFloat("reward_accepted")*1000)/1000)
}

func registerPlayerStatsMigration() {
	core.AppMigrations.Register(func(app core.App) error {
		users, err := app.FindCollectionByNameOrId("users")
		if err != nil {
			return err
		}
		// Off until the owner turns it on; owner-writable since no rule guards it.
		users.Fields.Add(&core.BoolField{Name: publicStatsField})
		users.Fields.Add(&core.NumberField{Name: gameplayAcceptedField, Hidden: true})
		users.Fields.Add(&core.NumberField{Name: questsAcceptedField, Hidden: true, OnlyInt: true})
		if err := app.Save(users); err != nil {
			return err
		}
		// What the transactions already hold, read the way reward_accepted was.
		accepted := "FROM wallet_transactions WHERE user_id = users.id AND type = 'desktop_reward' AND amount > 0 " +
			"AND json_valid(details) AND json_extract(details, '$.grantType') = "
		_, err = app.DB().NewQuery(
			"UPDATE users SET " +
				gameplayAcceptedField + " = (SELECT COALESCE(SUM(ROUND(amount * 1000)), 0) / 1000.0 " + accepted + "'gameplay'), " +
				questsAcceptedField + " = (SELECT COUNT(*) " + accepted + "'quest')").Execute()
		return err
	}, func(app core.App) error {
		users, err := app.FindCollectionByNameOrId("users")
		if err != nil {
			return err
		}
		for _, name := range []string{publicStatsField, gameplayAcceptedField, questsAcceptedField} {
			users.Fields.RemoveByName(name)
		}
		return app.Save(users)
	}, "1767000200_player_stats.go")
}

package main

// The economy on the server: desktop rewards judged by the rules in economy_rules.go, each in
// one write transaction with the user's day totals (reward_days) and running totals
// (users.reward_accepted, users.reward_credited), so that a decision reads a few rows by
// index whatever the history holds. Refusals are counted in the day's row, not stored.

import (
	"encoding/json"
	"math"
	"net/http"
	"os"
	"reflect"
	"strings"
	"time"

	"github.com/pocketbase/dbx"
	validation "github.com/pocketbase/ozzo-validation/v4"
	"github.com/pocketbase/pocketbase/apis"
	"github.com/pocketbase/pocketbase/core"
)

const (
	rewardType   = "desktop_reward"
	dayLayout    = "2006-01-02"
	failedCreate = "Failed to create record."
)

// registerEconomy binds the earning rules to the app.
func registerEconomy(app core.App) {
	settings := economySettings{
		verifiedOnly: settingOn(os.Getenv("ZEPHION_REWARDS_NEED_VERIFIED_EMAIL"), false),
		playChecks:   settingOn(os.Getenv("ZEPHION_REWARD_PLAY_CHECKS"), true),
	}
	app.OnRecordCreateRequest("wallet_transactions").BindFunc(func(e *core.RecordRequestEvent) error {
		return walletCreate(e, settings)
	})
	app.OnRecordUpdateRequest("users").BindFunc(userUpdate)
	app.OnServe().BindFunc(func(se *core.ServeEvent) error {
		se.Router.BindFunc(balanceIncrement)
		return se.Next()
	})
}

func settingOn(value string, fallback bool) bool {
	switch strings.ToLower(strings.TrimSpace(value)) {
	case "1", "on", "true", "yes":
		return true
	case "0", "off", "false", "no":
		return false
	}
	return fallback
}

// toMilli keeps amounts no reward comes near (1e300, NaN) out of int64's overflow: they come
// out as a million ZC, or as -1 for NaN, and are refused as such.
func toMilli(zc float64) int64 {
	switch {
	case math.IsNaN(zc):
		return -1
	case zc > 1e6:
		return 1e9
	case zc < -1e6:
		return -1e9
	}
	return int64(math.Round(zc * 1000))
}

func fromMilli(milli int64) float64 {
	return float64(milli) / 1000
}

type rewardDetails struct {
	GrantType string `json:"grantType"`
	Reason    string `json:"reason"`
	Day       any    `json:"day"`
}

// rewardDay is the UTC day a grant counts against: the day it says it was earned (today or
// yesterday), today when it says none.
func rewardDay(sent any, now, created time.Time) (time.Time, string) {
	today := now.UTC().Truncate(24 * time.Hour)
	if sent == nil {
		return today, ""
	}
	text, ok := sent.(string)
	if !ok {
		return today, refusedDay
	}
	day, err := time.Parse(dayLayout, text)
	if err != nil || (!day.Equal(today) && !day.Equal(today.Add(-24*time.Hour))) {
		return today, refusedDay
	}
	if !created.Before(day.Add(24 * time.Hour)) {
		return day, refusedBeforeAccount
	}
	return day, ""
}

func notUnique() error {
	return validation.Errors{"id": validation.NewError("validation_not_unique", "Value must be unique.")}
}

// walletCreate: onRecordCreateRequest of wallet_transactions.
func walletCreate(e *core.RecordRequestEvent, settings economySettings) error {
	if e.HasSuperuserAuth() {
		return superuserCreate(e)
	}
	// Every other type is the server's or a superuser's.
	if e.Record.GetString("type") != rewardType {
		return e.BadRequestError(failedCreate, nil)
	}
	var details rewardDetails
	_ = json.Unmarshal([]byte(e.Record.GetString("details")), &details)
	userId := e.Record.GetString("user_id")
	amount := toMilli(e.Record.GetFloat("amount"))

	// What does not change under a concurrent create is read before the write transaction,
	// which holds the database's one writer.
	if id := e.Record.Id; id != "" && exists(e.App, e.Collection, id) {
		return e.BadRequestError(failedCreate, notUnique()) // a resend, whatever the budgets say
	}
	user, err := e.App.FindRecordById("users", userId)
	if err != nil {
		return e.BadRequestError(failedCreate, nil)
	}
	e.Record.Set("amount", fromMilli(amount))
	if err := e.App.Validate(e.Record); err != nil {
		return e.BadRequestError(failedCreate, err)
	}
	now := time.Now().UTC()
	c := claim{
		grantType: details.GrantType,
		amount:    amount,
		reason:    details.Reason,
		now:       now,
		created:   user.GetDateTime("created").Time(),
		verified:  user.Verified(),
		settings:  settings,
	}
	dayRefusal := ""
	c.dayStart, dayRefusal = rewardDay(details.Day, now, c.created)

	var refused string
	err = e.App.RunInTransaction(func(tx core.App) error {
		why := dayRefusal
		if why == "" {
			var err error
			if c.day, c.previous, err = readDays(tx, userId, c.dayStart); err != nil {
				return err
			}
			why = decide(&c)
		}
		if why != "" {
			// A resend that raced its original here is still a resend.
			if id := e.Record.Id; id != "" && exists(tx, e.Collection, id) {
				return e.BadRequestError(failedCreate, notUnique())
			}
			refused = why
			return countRefusal(tx, userId, c.dayStart, details.GrantType)
		}
		if err := tx.SaveNoValidate(e.Record); err != nil {
			if exists(tx, e.Collection, e.Record.Id) {
				return e.BadRequestError(failedCreate, notUnique())
			}
			return err
		}
		if err := addGrant(tx, e.Record, &details, amount); err != nil {
			return err
		}
		rewards.rules[c.grantType].add(&c.day, &c)
		if err := writeDay(tx, userId, c.dayStart, &c.day); err != nil {
			return err
		}
		return addAccepted(tx, userId, amount)
	})
	if err != nil {
		return err
	}
	if refused != "" {
		return e.BadRequestError(refused, nil)
	}
	if err := apis.EnrichRecord(e.RequestEvent, e.Record); err != nil {
		return err
	}
	return e.JSON(http.StatusOK, e.Record)
}

func exists(app core.App, collection *core.Collection, id string) bool {
	var one int
	err := app.DB().Select("(1)").From(collection.Name).Where(dbx.HashExp{"id": id}).Limit(1).Row(&one)
	return err == nil
}

// The accepted reward as the history lists it.
func addGrant(tx core.App, record *core.Record, details *rewardDetails, amount int64) error {
	_, err := tx.DB().NewQuery(
		"INSERT INTO desktop_reward_grants (id, user_id, amount, grant_type, decision_reason, status, transaction_id, details, created, updated) " +
			"VALUES ({:id}, {:u}, {:a}, {:t}, {:r}, 'approved', {:tx}, {:d}, {:c}, {:c})").
		Bind(dbx.Params{
			"id": core.GenerateDefaultRandomId(), "u": record.GetString("user_id"),
			"a": fromMilli(amount), "t": details.GrantType, "r": details.Reason, "tx": record.Id,
			"d": record.GetString("details"), "c": record.GetDateTime("created").String(),
		}).Execute()
	return err
}

// A superuser's transaction is taken as it is; a positive desktop reward still counts as
// accepted, so that its user may add it to the balance.
func superuserCreate(e *core.RecordRequestEvent) error {
	amount := toMilli(e.Record.GetFloat("amount"))
	if e.Record.GetString("type") != rewardType || amount <= 0 {
		return e.Next()
	}
	return e.App.RunInTransaction(func(tx core.App) error {
		e.App = tx
		if err := e.Next(); err != nil {
			return err
		}
		return addAccepted(tx, e.Record.GetString("user_id"), amount)
	})
}

// addMilliSet is the SET clause that adds {:a} thousandths to a ZC column, rounded to the
// thousandth so that float sums never drift.
func addMilliSet(column string) string {
	return column + " = ROUND(" + column + " * 1000 + {:a}) / 1000.0"
}

func addAccepted(tx core.App, userId string, amount int64) error {
	_, err := tx.DB().NewQuery("UPDATE users SET " + addMilliSet("reward_accepted") + " WHERE id = {:u}").
		Bind(dbx.Params{"a": amount, "u": userId}).Execute()
	return err
}

// The reward_days columns a day's totals hold: dayTotals' db tags, so a new total is one field.
var dayColumns = func() []string {
	t := reflect.TypeOf(dayTotals{})
	names := make([]string, t.NumField())
	for i := range names {
		names[i] = t.Field(i).Tag.Get("db")
	}
	return names
}()

// readDays reads the claim's day and the day before it (both by the unique index).
func readDays(tx core.App, userId string, day time.Time) (current, previous dayTotals, err error) {
	rows := []struct {
		Day string `db:"day"`
		dayTotals
	}{}
	err = tx.DB().NewQuery("SELECT day, " + strings.Join(dayColumns, ", ") + " FROM reward_days WHERE user_id = {:u} AND day IN ({:d}, {:p})").
		Bind(dbx.Params{"u": userId, "d": day.Format(dayLayout), "p": day.Add(-24 * time.Hour).Format(dayLayout)}).
		All(&rows)
	for _, r := range rows {
		if r.Day == day.Format(dayLayout) {
			current = r.dayTotals
		} else {
			previous = r.dayTotals
		}
	}
	return current, previous, err
}

// The current time as PocketBase stores it in created and updated.
const nowText = "strftime('%Y-%m-%d %H:%M:%fZ', 'now')"

func writeDay(tx core.App, userId string, day time.Time, d *dayTotals) error {
	params := dbx.Params{"id": core.GenerateDefaultRandomId(), "u": userId, "d": day.Format(dayLayout)}
	values := reflect.ValueOf(d).Elem()
	slots := make([]string, len(dayColumns))
	updates := make([]string, len(dayColumns))
	for i, column := range dayColumns {
		params[column] = values.Field(i).Int()
		slots[i] = "{:" + column + "}"
		updates[i] = column + " = excluded." + column
	}
	_, err := tx.DB().NewQuery(
		"INSERT INTO reward_days (id, user_id, day, " + strings.Join(dayColumns, ", ") + ", created, updated) " +
			"VALUES ({:id}, {:u}, {:d}, " + strings.Join(slots, ", ") + ", " + nowText + ", " + nowText + ") " +
			"ON CONFLICT (user_id, day) DO UPDATE SET " + strings.Join(updates, ", ") + ", updated = excluded.updated").
		Bind(params).Execute()
	return err
}

// The refusal counter of the grant's type on its day.
func countRefusal(tx core.App, userId string, day time.Time, grantType string) error {
	column := "refused_other"
	if _, known := rewards.rules[grantType]; known {
		column = "refused_" + grantType
	}
	_, err := tx.DB().NewQuery(
		"INSERT INTO reward_days (id, user_id, day, " + column + ", created, updated) " +
			"VALUES ({:id}, {:u}, {:d}, 1, " + nowText + ", " + nowText + ") " +
			"ON CONFLICT (user_id, day) DO UPDATE SET " + column + " = " + column + " + 1, updated = excluded.updated").
		Bind(dbx.Params{"id": core.GenerateDefaultRandomId(), "u": userId, "d": day.Format(dayLayout)}).
		Execute()
	return err
}

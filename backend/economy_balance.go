package main

// A user's own `balance+`: applied only in whole hundredths and only up to what their accepted
// rewards add beyond what was applied (users.reward_accepted against users.reward_credited).

import (
	"database/sql"
	"errors"
	"math"
	"net/http"

	"github.com/pocketbase/dbx"
	validation "github.com/pocketbase/ozzo-validation/v4"
	"github.com/pocketbase/pocketbase/apis"
	"github.com/pocketbase/pocketbase/core"
	"github.com/spf13/cast"
)

const failedUpdate = "Failed to update record."

// Fields only the server changes: a request's write of the record keeps their stored values
// unless it sets them itself (a superuser).
var serverKeptFields = []string{"balance", "balance_store_cashback", "reward_credited", "reward_accepted"}

func balanceError(code, message string) error {
	return validation.Errors{"balance+": validation.NewError(code, message)}
}

// userUpdate: onRecordUpdateRequest of users. PocketBase writes back the whole record it read
// before the request's hooks; reading the kept fields again in the write transaction keeps a
// concurrent balance+ from being undone by, say, a name change.
func userUpdate(e *core.RecordRequestEvent) error {
	info, err := e.RequestInfo()
	if err != nil {
		return err
	}
	return e.App.RunInTransaction(func(tx core.App) error {
		fresh, err := tx.FindRecordById(e.Collection, e.Record.Id)
		if err != nil {
			return err
		}
		for _, name := range serverKeptFields {
			if _, set := info.Body[name]; !set {
				e.Record.SetRaw(name, fresh.GetRaw(name))
			}
		}
		e.App = tx
		return e.Next()
	})
}

// balanceIncrement: router middleware. Everything but a user's own balance+ goes on to
// PocketBase, whose update rule refuses any other change of the guarded fields.
func balanceIncrement(e *core.RequestEvent) error {
	users, ok := usersRecordsRoute(e, http.MethodPatch, recordRoute)
	if !ok {
		return e.Next()
	}
	info, err := e.RequestInfo()
	if err != nil || info.HasSuperuserAuth() {
		return e.Next() // PocketBase answers an unreadable body itself
	}
	increment, ok := info.Body["balance+"]
	if !ok {
		return e.Next()
	}
	id := e.Request.PathValue("id")
	if e.Auth == nil || e.Auth.Collection().Id != users.Id || e.Auth.Id != id {
		return e.NotFoundError("", nil)
	}
	if len(info.Body) != 1 {
		return e.BadRequestError(failedUpdate, balanceError("validation_balance_alone", "A balance increment is sent on its own."))
	}
	zc := cast.ToFloat64(increment)
	amount := toMilli(zc)
	if !(amount > 0) {
		return e.BadRequestError(failedUpdate, balanceError("validation_balance_positive", "Must be a positive amount."))
	}
	// Balances move in whole hundredths.
	if amount%10 != 0 || math.Abs(zc*1000-float64(amount)) > 1e-6 {
		return e.BadRequestError(failedUpdate, balanceError("validation_balance_hundredths", "Must be a whole number of hundredths."))
	}

	// One conditional statement: the check and the write are one step for SQLite, and the
	// database's one writer is held for no more than that.
	var applied struct {
		Balance  float64 `db:"balance"`
		Credited float64 `db:"reward_credited"`
		Updated  string  `db:"updated"`
	}
	err = e.App.NonconcurrentDB().NewQuery(
		"UPDATE users SET " + addMilliSet("balance") + ", " + addMilliSet("reward_credited") + ", updated = " + nowText + " " +
			"WHERE id = {:id} AND ROUND(reward_credited * 1000) + {:a} <= ROUND(reward_accepted * 1000) " +
			"RETURNING balance, reward_credited, updated").
		Bind(dbx.Params{"a": amount, "id": id}).One(&applied)
	if errors.Is(err, sql.ErrNoRows) {
		return e.BadRequestError(failedUpdate, balanceError("validation_no_accepted_reward", "No accepted reward is left to add to the balance."))
	}
	if err != nil {
		return err
	}
	user := e.Auth.Fresh()
	user.SetRaw("balance", applied.Balance)
	user.SetRaw("reward_credited", applied.Credited)
	user.SetRaw("updated", applied.Updated)
	// What a save would have told the realtime subscribers and the other hooks.
	if err := e.App.OnModelAfterUpdateSuccess().Trigger(&core.ModelEvent{App: e.App, Context: e.Request.Context(), Type: core.ModelEventTypeUpdate, Model: user}); err != nil {
		return err
	}
	if err := apis.EnrichRecord(e, user); err != nil {
		return err
	}
	return e.JSON(http.StatusOK, user)
}

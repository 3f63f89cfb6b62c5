package main

// Accounts that outsiders cannot read, guess or flood: what other users see of an account, the
// filters and sorts that would tell more, usernames, sign-in and mail limits, friend requests,
// body sizes, realtime connections, and the desktop sign-in host.

import (
	"errors"
	"net/http"
	"strings"

	validation "github.com/pocketbase/ozzo-validation/v4"
	"github.com/pocketbase/pocketbase/apis"
	"github.com/pocketbase/pocketbase/core"
	"github.com/pocketbase/pocketbase/tools/router"
)

func registerAccounts(app core.App) {
	registerAccountsMigration()

	limiter := newKeyedLimiter()
	signIns := &signInGuard{limiter: limiter}
	host := newDesktopHost(signIns)
	caps := newRealtimeCaps()

	app.OnServe().BindFunc(func(se *core.ServeEvent) error {
		se.Router.Bind(bodyLimits())
		se.Router.BindFunc(listQueryGuard)
		se.Router.BindFunc(signUpPasswordLength)
		host.register(se)
		return se.Next()
	})

	app.OnRecordEnrich("users").BindFunc(enrichUser)
	app.OnRealtimeSubscribeRequest().BindFunc(subscriptionGuard)
	app.OnRealtimeConnectRequest().BindFunc(caps.onConnect)

	usernames := func(e *core.RecordEvent) error {
		if err := prepareUsername(e.App, e.Record); err != nil {
			return err
		}
		return e.Next()
	}
	app.OnRecordCreate("users").BindFunc(usernames)
	app.OnRecordUpdate("users").BindFunc(usernames)
	app.OnRecordAuthWithPasswordRequest("users").BindFunc(signIns.withPassword)

	app.OnRecordCreateRequest("notifications").BindFunc(friendRequestCreate(limiter))

	mails := &mailCooldown{limiter: limiter}
	app.OnRecordRequestPasswordResetRequest().BindFunc(func(e *core.RecordRequestPasswordResetRequestEvent) error {
		return mails.allow(e.RequestEvent, "reset", e.Record.Email(), e.Next)
	})
	app.OnRecordRequestVerificationRequest().BindFunc(func(e *core.RecordRequestVerificationRequestEvent) error {
		if e.Record.Verified() {
			return e.Next() // no mail goes out
		}
		return mails.allow(e.RequestEvent, "verification", e.Record.Email(), e.Next)
	})
	app.OnRecordRequestEmailChangeRequest().BindFunc(func(e *core.RecordRequestEmailChangeRequestEvent) error {
		return mails.allow(e.RequestEvent, "email-change", e.NewEmail, e.Next)
	})
	app.OnRecordRequestOTPRequest().BindFunc(func(e *core.RecordCreateOTPRequestEvent) error {
		if e.Record == nil {
			return e.Next()
		}
		return mails.allow(e.RequestEvent, "otp", e.Record.Email(), e.Next)
	})
}

// signInGuard counts failed password sign-ins per account: the API's and the authorize page's
// together. A name no account has is counted under that name, so that a locked name does not
// tell whether it belongs to an account.
type signInGuard struct {
	limiter *keyedLimiter
}

func (g *signInGuard) key(user *core.Record, identity string) string {
	if user != nil {
		return "account:" + user.Id
	}
	return "name:" + strings.ToLower(usernameKey(identity))
}

func (g *signInGuard) blocked(e *core.RequestEvent, key string) bool {
	rule, ok := activeRule(e, ruleSignInFailures)
	return ok && g.limiter.exhausted(key, rule)
}

func (g *signInGuard) failed(e *core.RequestEvent, key string) {
	if rule, ok := activeRule(e, ruleSignInFailures); ok {
		g.limiter.count(key, rule)
	}
}

// withPassword finds a username in any case or normal form, and refuses an account's sign-in
// while its failures are used up.
func (g *signInGuard) withPassword(e *core.RecordAuthWithPasswordRequestEvent) error {
	if e.Record == nil && e.IdentityField != core.FieldNameEmail {
		e.Record = findUserByUsername(e.App, e.Identity)
	}
	key := g.key(e.Record, e.Identity)
	if g.blocked(e.RequestEvent, key) {
		return e.Error(http.StatusTooManyRequests, "Too many failed sign-ins. Try again later.", nil)
	}
	err := e.Next()
	var apiErr *router.ApiError
	if errors.As(err, &apiErr) && apiErr.Status == http.StatusBadRequest {
		g.failed(e.RequestEvent, key)
	}
	return err
}

// mailCooldown lets a few mails of one kind go to one address per period; further requests
// answer as PocketBase does for an unknown address (204), so they tell nothing.
type mailCooldown struct {
	limiter *keyedLimiter
}

func (m *mailCooldown) allow(e *core.RequestEvent, kind, address string, next func() error) error {
	rule, ok := activeRule(e, ruleMailsPerAddress)
	if ok && !m.limiter.take(kind+":"+strings.ToLower(address), rule) {
		return e.NoContent(http.StatusNoContent)
	}
	return next()
}

// PocketBase hashes the password (bcrypt, 72 bytes at most) while it checks the create rule,
// before the fields are validated, so an overlong password would only get "Failed to create
// record." with no field error. Answer it with the password field's own error.
const maxPasswordBytes = 71

func signUpPasswordLength(e *core.RequestEvent) error {
	if _, ok := usersRecordsRoute(e, http.MethodPost, recordsRoute); !ok {
		return e.Next()
	}
	info, err := e.RequestInfo()
	if err != nil {
		return e.Next() // PocketBase answers the unreadable body itself
	}
	if password, ok := info.Body["password"].(string); ok && len(password) > maxPasswordBytes {
		return apis.NewBadRequestError("Failed to create record.", validation.Errors{
			"password": validation.NewError("validation_max_text_constraint", "Must be less than 71 character(s)."),
		})
	}
	return e.Next()
}

// The records API's routes as PocketBase registers them.
const (
	recordsRoute = "/api/collections/{collection}/records"
	recordRoute  = recordsRoute + "/{id}"
)

// usersRecordsRoute tells whether the request is the records API's route (the pattern
// PocketBase matched) with this method on the users collection, whatever the path's spelling
// of it: PocketBase resolves a collection by its id or its name in any case.
func usersRecordsRoute(e *core.RequestEvent, method, route string) (*core.Collection, bool) {
	if e.Request.Method != method || !strings.HasSuffix(e.Request.Pattern, route) {
		return nil, false
	}
	collection, err := e.App.FindCachedCollectionByNameOrId(e.Request.PathValue("collection"))
	if err != nil || collection.Name != "users" {
		return nil, false
	}
	return collection, true
}

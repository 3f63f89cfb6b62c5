package main

import (
	"encoding/json"
	"errors"
	"net/http"
	"net/url"
	"strings"

	"github.com/ganigeorgiev/fexpr"
	"github.com/pocketbase/pocketbase/core"
	"github.com/pocketbase/pocketbase/tools/search"
)

// What other users see of an account: what friend search and the friends list show. The rest
// of a users record is its owner's and the superusers' alone.
var publicUserFields = map[string]bool{"id": true, "username": true, "avatar": true}

// Fields of users anyone may filter or sort on: the public ones and the sign-up time (friend
// search lists the newest accounts first).
var searchableUserFields = map[string]bool{"id": true, "username": true, "avatar": true, "created": true}

var errHiddenField = errors.New("only superusers may filter or sort on that field")

func isOwnerOrSuperuser(info *core.RequestInfo, record *core.Record) bool {
	if info == nil || info.Auth == nil {
		return false
	}
	if info.HasSuperuserAuth() {
		return true
	}
	return info.Auth.Id == record.Id && info.Auth.Collection().Id == record.Collection().Id
}

// enrichUser hides an account from everyone but its owner and the superusers, down to the
// public fields and, while the account's public_stats is on, its player figures; realtime
// changes of it reach only them.
func enrichUser(e *core.RecordEnrichEvent) error {
	if isOwnerOrSuperuser(e.RequestInfo, e.Record) {
		showPlayerStats(e.Record)
		return e.Next()
	}
	if e.RequestInfo != nil && e.RequestInfo.Context == core.RequestInfoContextRealtime {
		// An enrich error drops the message for this subscriber.
		return errors.New("realtime changes of an account are its owner's")
	}
	hidden := []string{}
	for _, name := range e.Record.Collection().Fields.FieldNames() {
		if !publicUserFields[name] {
			hidden = append(hidden, name)
		}
	}
	e.Record.Hide(hidden...)
	e.Record.IgnoreEmailVisibility(false)
	if e.Record.GetBool(publicStatsField) {
		showPlayerStats(e.Record)
	}
	return e.Next()
}

// checkQuery refuses, for anyone but a superuser, a filter or sort that reaches a field of
// users beyond the searchable ones, a back-relation or another collection by name: each of
// them can tell, through the order or the count of the results, what the rules keep hidden.
func checkQuery(app core.App, collection *core.Collection, filter, sort string) error {
	if sort != "" {
		for _, field := range search.ParseSortFromString(sort) {
			if field.Name == "@random" || field.Name == "@rowid" {
				continue
			}
			if err := checkIdentifier(app, collection, field.Name); err != nil {
				return err
			}
		}
	}
	if filter != "" {
		return checkFilter(app, collection, filter, 0)
	}
	return nil
}

func checkFilter(app core.App, collection *core.Collection, filter string, depth int) error {
	if depth > 32 {
		return errHiddenField
	}
	scanner := fexpr.NewScanner([]byte(filter))
	for {
		t, err := scanner.Scan()
		if err != nil {
			return err
		}
		if t.Type == fexpr.TokenEOF {
			return nil
		}
		if err := checkToken(app, collection, t, depth); err != nil {
			return err
		}
	}
}

func checkToken(app core.App, collection *core.Collection, t fexpr.Token, depth int) error {
	switch t.Type {
	case fexpr.TokenIdentifier:
		return checkIdentifier(app, collection, t.Literal)
	case fexpr.TokenGroup:
		return checkFilter(app, collection, t.Literal, depth+1)
	case fexpr.TokenFunction:
		args, _ := t.Meta.([]fexpr.Token)
		for _, arg := range args {
			if err := checkToken(app, collection, arg, depth+1); err != nil {
				return err
			}
		}
	}
	return nil
}

func checkIdentifier(app core.App, collection *core.Collection, identifier string) error {
	if strings.HasPrefix(identifier, "@request.") {
		return nil // the caller's own auth record and request
	}
	if strings.HasPrefix(identifier, "@") {
		if strings.Contains(identifier, ".") {
			return errHiddenField // @collection.*
		}
		return nil // @now, @yesterday, ...
	}
	current := collection
	for _, segment := range strings.Split(identifier, ".") {
		name, _, _ := strings.Cut(segment, ":")
		if strings.Contains(name, "_via_") {
			return errHiddenField
		}
		if current == nil {
			continue // inside a JSON value
		}
		if current.Name == "users" && !searchableUserFields[name] {
			return errHiddenField
		}
		field := current.Fields.GetByName(name)
		relation, ok := field.(*core.RelationField)
		if !ok {
			current = nil
			continue
		}
		current, _ = app.FindCachedCollectionByNameOrId(relation.CollectionId)
	}
	return nil
}

// listQueryGuard applies checkQuery to record lists.
func listQueryGuard(e *core.RequestEvent) error {
	if e.Request.Method != http.MethodGet || e.HasSuperuserAuth() {
		return e.Next()
	}
	rest, ok := strings.CutPrefix(e.Request.URL.Path, "/api/collections/")
	if !ok {
		return e.Next()
	}
	name, tail, _ := strings.Cut(rest, "/")
	if tail != "records" {
		return e.Next()
	}
	collection, err := e.App.FindCachedCollectionByNameOrId(name)
	if err != nil {
		return e.Next() // PocketBase answers the unknown collection
	}
	q := e.Request.URL.Query()
	if err := checkQuery(e.App, collection, q.Get("filter"), q.Get("sort")); err != nil {
		return e.BadRequestError("", err)
	}
	return e.Next()
}

// subscriptionGuard applies checkQuery to the filters of realtime subscriptions.
func subscriptionGuard(e *core.RealtimeSubscribeRequestEvent) error {
	if e.HasSuperuserAuth() {
		return e.Next()
	}
	for _, sub := range e.Subscriptions {
		u, err := url.Parse(sub)
		if err != nil {
			continue // PocketBase reads it the same way
		}
		raw := u.Query().Get("options")
		if raw == "" {
			continue
		}
		name, _, _ := strings.Cut(u.Path, "/")
		collection, err := e.App.FindCachedCollectionByNameOrId(name)
		if err != nil {
			continue
		}
		var options struct {
			Query map[string]any `json:"query"`
		}
		if err := json.Unmarshal([]byte(raw), &options); err != nil {
			return e.BadRequestError("", err)
		}
		filter, _ := options.Query["filter"].(string)
		if err := checkQuery(e.App, collection, filter, ""); err != nil {
			return e.BadRequestError("", err)
		}
	}
	return e.Next()
}

package main

import (
	"net/http"
	"sync"

	"github.com/pocketbase/dbx"
	"github.com/pocketbase/pocketbase/core"
	"github.com/pocketbase/pocketbase/tools/types"
)

// friendRequestCreate words a user's friend request from the sender's own account, whatever the
// client sent, and allows one unread request per sender and recipient and a rate per sender.
// Superusers write notifications as they are.
func friendRequestCreate(limiter *keyedLimiter) func(e *core.RecordRequestEvent) error {
	// The check for a pending request and the create are one step, so two racing requests
	// make one notification.
	var mu sync.Mutex
	return func(e *core.RecordRequestEvent) error {
		sender := e.Auth
		if e.HasSuperuserAuth() || sender == nil || sender.Collection().Name != "users" {
			return e.Next() // the create rule refuses guests
		}
		if e.Record.GetString("type") != "friend_request" {
			return e.Next() // the create rule refuses it
		}
		name := sender.GetString("username")
		e.Record.Set("title_en", "New Friend Request")
		e.Record.Set("title_ar", "طلب صداقة جديد")
		e.Record.Set("body_en", name+" sent you a friend request from Zephion Desktop.")
		e.Record.Set("body_ar", "أرسل لك "+name+" طلب صداقة من تطبيق سطح المكتب.")
		e.Record.Set("is_read", false)
		e.Record.Set("data", types.JSONMap[any]{"senderId": sender.Id, "senderUsername": name, "type": "friend_request"})

		mu.Lock()
		defer mu.Unlock()
		var pending int
		err := e.App.RecordQuery("notifications").
			Select("count(*)").
			AndWhere(dbx.HashExp{"user_id": e.Record.GetString("user_id"), "type": "friend_request", "is_read": false}).
			AndWhere(dbx.NewExp("json_extract([[data]], '$.senderId') = {:sender}", dbx.Params{"sender": sender.Id})).
			Row(&pending)
		if err != nil {
			return e.InternalServerError("", err)
		}
		if pending > 0 {
			return e.BadRequestError("You already sent this player a friend request.", nil)
		}
		if rule, ok := activeRule(e.RequestEvent, ruleFriendRequests); ok && !limiter.take(sender.Id, rule) {
			return e.Error(http.StatusTooManyRequests, "Too many friend requests. Try again later.", nil)
		}
		return e.Next()
	}
}

package main

import (
	"net/netip"
	"strings"
	"sync"
	"time"

	"github.com/pocketbase/pocketbase/core"
)

// Our own limits are rules of PocketBase's rate-limit settings with tag labels, so an operator
// changes them where PocketBase's are changed, and switching rate limits off (or excluding an
// address) covers them too. PocketBase's limiter counts per client address only; these count
// per account or per e-mail address.
const (
	// Failed password sign-ins of one account (the API and the authorize page together).
	ruleSignInFailures = "accountSignInFailures"
	// Password-reset, verification and e-mail-change mails to one address.
	ruleMailsPerAddress = "mailsPerAddress"
	// Friend requests of one sender.
	ruleFriendRequests = "friendRequestsPerSender"
)

// keyedLimiter counts events per key in fixed windows of a rule's duration.
type keyedLimiter struct {
	mu      sync.Mutex
	windows map[string]*limitWindow
	sweepAt time.Time
}

type limitWindow struct {
	end   time.Time
	count int
}

func newKeyedLimiter() *keyedLimiter {
	return &keyedLimiter{windows: map[string]*limitWindow{}}
}

func (l *keyedLimiter) window(key string, rule core.RateLimitRule, now time.Time) *limitWindow {
	if now.After(l.sweepAt) {
		// Drop finished windows now and then, so idle keys do not pile up.
		for k, w := range l.windows {
			if now.After(w.end) {
				delete(l.windows, k)
			}
		}
		l.sweepAt = now.Add(10 * time.Minute)
	}
	// The rule is part of the key: a changed rule starts afresh.
	full := rule.Label + "|" + rule.String() + "|" + key
	w, ok := l.windows[full]
	if !ok || !now.Before(w.end) {
		w = &limitWindow{end: now.Add(rule.DurationTime())}
		l.windows[full] = w
	}
	return w
}

// take counts one event and reports whether it is within the rule.
func (l *keyedLimiter) take(key string, rule core.RateLimitRule) bool {
	l.mu.Lock()
	defer l.mu.Unlock()
	w := l.window(key, rule, time.Now())
	if w.count >= rule.MaxRequests {
		return false
	}
	w.count++
	return true
}

// exhausted reports whether the rule's window for key is used up, without counting.
func (l *keyedLimiter) exhausted(key string, rule core.RateLimitRule) bool {
	l.mu.Lock()
	defer l.mu.Unlock()
	return l.window(key, rule, time.Now()).count >= rule.MaxRequests
}

// count adds one event past the check (a failure seen after the fact).
func (l *keyedLimiter) count(key string, rule core.RateLimitRule) {
	l.mu.Lock()
	defer l.mu.Unlock()
	l.window(key, rule, time.Now()).count++
}

// activeRule is the rule with this label when rate limits apply to the request.
func activeRule(e *core.RequestEvent, label string) (core.RateLimitRule, bool) {
	limits := e.App.Settings().RateLimits
	if !limits.Enabled || e.HasSuperuserAuth() || addressExcluded(limits.ExcludedIPs, e.RealIP()) {
		return core.RateLimitRule{}, false
	}
	return limits.FindRateLimitRule([]string{label})
}

func addressExcluded(list []string, ip string) bool {
	addr, err := netip.ParseAddr(ip)
	if err != nil {
		return false
	}
	for _, item := range list {
		if prefix, err := netip.ParsePrefix(item); err == nil && prefix.Contains(addr) {
			return true
		}
		if other, err := netip.ParseAddr(item); err == nil && other == addr {
			return true
		}
	}
	return false
}

// defaultRateLimitRules are the rules the accounts migration adds (per client address, but for
// the tag rules above). Requests of superusers are never limited.
func defaultRateLimitRules() []core.RateLimitRule {
	return []core.RateLimitRule{
		{Label: "*:auth", MaxRequests: 10, Duration: 60},
		{Label: "users:create", MaxRequests: 10, Duration: 3600},
		{Label: "*:create", MaxRequests: 20, Duration: 5},
		{Label: "*:requestPasswordReset", MaxRequests: 5, Duration: 3600},
		{Label: "*:requestVerification", MaxRequests: 5, Duration: 3600},
		{Label: "*:requestEmailChange", MaxRequests: 5, Duration: 3600},
		{Label: "*:requestOTP", MaxRequests: 5, Duration: 3600},
		{Label: "POST /authorize", MaxRequests: 10, Duration: 60},
		{Label: "POST /api/desktop/exchange-code", MaxRequests: 20, Duration: 60},
		{Label: "/api/batch", MaxRequests: 3, Duration: 1},
		{Label: "/api/", MaxRequests: 300, Duration: 10},
		{Label: ruleSignInFailures, MaxRequests: 10, Duration: 900},
		{Label: ruleMailsPerAddress, MaxRequests: 1, Duration: 300},
		{Label: ruleFriendRequests, MaxRequests: 30, Duration: 3600},
	}
}

// mergeRateLimitRules adds the rules whose label and audience the settings do not have yet,
// keeping an operator's own.
func mergeRateLimitRules(existing, defaults []core.RateLimitRule) []core.RateLimitRule {
	out := append([]core.RateLimitRule(nil), existing...)
	for _, rule := range defaults {
		known := false
		for _, have := range existing {
			if strings.EqualFold(have.Label, rule.Label) && have.Audience == rule.Audience {
				known = true
				break
			}
		}
		if !known {
			out = append(out, rule)
		}
	}
	return out
}

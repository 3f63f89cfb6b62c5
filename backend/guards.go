package main

import (
	"net/http"
	"os"
	"strconv"
	"strings"
	"sync"

	"github.com/pocketbase/pocketbase/apis"
	"github.com/pocketbase/pocketbase/core"
	"github.com/pocketbase/pocketbase/tools/hook"
)

// Bodies of our own routes, of sign-ins and of realtime subscriptions are small forms and JSON.
const smallBodyLimit int64 = 32 << 10

// recordBodyLimit is the most a create or update of the collection may send: the small-body
// allowance plus what its JSON fields and, in a multipart form, its file fields may hold.
// PocketBase alone allows 32 MB more.
func recordBodyLimit(collection *core.Collection, multipart bool) int64 {
	limit := smallBodyLimit
	for _, f := range collection.Fields {
		if _, isFile := f.(*core.FileField); isFile && !multipart {
			continue
		}
		if calc, ok := f.(core.MaxBodySizeCalculator); ok {
			limit += calc.CalculateMaxBodySize()
		}
	}
	return limit
}

// bodyLimitFor is the limit of a request that may carry a body, or 0 for PocketBase's own.
func bodyLimitFor(app core.App, r *http.Request) int64 {
	if r.Method == http.MethodGet || r.Method == http.MethodHead || r.Method == http.MethodOptions {
		return 0
	}
	path := r.URL.Path
	switch {
	case path == "/authorize", strings.HasPrefix(path, "/api/desktop/"), path == "/api/realtime":
		return smallBodyLimit
	case strings.HasPrefix(path, "/api/collections/"):
		parts := strings.Split(strings.TrimPrefix(path, "/api/collections/"), "/")
		if len(parts) < 2 {
			return 0 // the collections' own API is the superusers'
		}
		if parts[1] != "records" {
			return smallBodyLimit // sign-ins, resets, verifications, e-mail changes
		}
		collection, err := app.FindCachedCollectionByNameOrId(parts[0])
		if err != nil {
			return smallBodyLimit
		}
		return recordBodyLimit(collection, strings.HasPrefix(r.Header.Get("Content-Type"), "multipart/"))
	}
	return 0
}

// bodyLimits refuses an oversized body from its Content-Length before anything reads it, and
// cuts a body without one at the limit.
func bodyLimits() *hook.Handler[*core.RequestEvent] {
	return &hook.Handler[*core.RequestEvent]{
		Id: "zephionBodyLimit",
		// Right after the rate limiter and before PocketBase's own (larger) limit.
		Priority: apis.DefaultBodyLimitMiddlewarePriority - 1,
		Func: func(e *core.RequestEvent) error {
			if limit := bodyLimitFor(e.App, e.Request); limit > 0 {
				// PocketBase's own reader: it keeps the body readable more than once.
				return apis.BodyLimit(limit).Func(e)
			}
			return e.Next()
		},
	}
}

// realtimeCaps limits open realtime connections per client address and in all.
type realtimeCaps struct {
	perAddress int
	total      int

	mu     sync.Mutex
	open   map[string]int
	opened int
}

func newRealtimeCaps() *realtimeCaps {
	return &realtimeCaps{
		perAddress: positiveEnv("ZEPHION_REALTIME_PER_ADDRESS", 50),
		total:      positiveEnv("ZEPHION_REALTIME_MAX", 10000),
		open:       map[string]int{},
	}
}

func (c *realtimeCaps) acquire(ip string) bool {
	c.mu.Lock()
	defer c.mu.Unlock()
	if c.opened >= c.total || c.open[ip] >= c.perAddress {
		return false
	}
	c.open[ip]++
	c.opened++
	return true
}

func (c *realtimeCaps) release(ip string) {
	c.mu.Lock()
	defer c.mu.Unlock()
	c.opened--
	if c.open[ip]--; c.open[ip] <= 0 {
		delete(c.open, ip)
	}
}

// onConnect holds a connection's place while it is open (the hook's Next runs for its lifetime).
func (c *realtimeCaps) onConnect(e *core.RealtimeConnectRequestEvent) error {
	ip := e.RealIP()
	if !c.acquire(ip) {
		return e.TooManyRequestsError("Too many realtime connections from this address.", nil)
	}
	defer c.release(ip)
	return e.Next()
}

func positiveEnv(name string, fallback int) int {
	if n, err := strconv.Atoi(os.Getenv(name)); err == nil && n > 0 {
		return n
	}
	return fallback
}

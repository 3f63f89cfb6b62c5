package main

// The desktop web host: the browser sign-in page of the desktop program and its code exchange,
// plus the public site pages the program links to.
//
// GET /authorize shows a sign-in form; a good sign-in sends the browser (303) to the program's
// loopback callback with a one-time code, which POST /api/desktop/exchange-code trades for
// {token, record} against the S256 proof key. Codes live in the server's memory: a code is tried
// once at most (a wrong verifier spends it) and expires after ZEPHION_CODE_TTL seconds (default
// 60); a restart ends pending sign-ins.

import (
	"crypto/rand"
	"crypto/sha256"
	"crypto/subtle"
	"encoding/base64"
	"html"
	"net/http"
	"net/url"
	"os"
	"regexp"
	"strconv"
	"strings"
	"sync"
	"time"

	"github.com/pocketbase/pocketbase/apis"
	"github.com/pocketbase/pocketbase/core"
)

// Pending codes kept at most; beyond that new sign-ins wait for old codes to expire.
const maxPendingCodes = 10000

type pendingCode struct {
	userID    string
	challenge string
	expires   time.Time
}

type desktopHost struct {
	codeTTL time.Duration
	// Only for tests: lets `response=token` hand a token straight to the callback, with no
	// proof key. Never set in the package or by make run.
	tokenResponse bool
	signIns       *signInGuard

	mu    sync.Mutex
	codes map[string]pendingCode
}

func newDesktopHost(signIns *signInGuard) *desktopHost {
	ttl := 60
	if n, err := strconv.Atoi(os.Getenv("ZEPHION_CODE_TTL")); err == nil && n > 0 {
		ttl = n
	}
	return &desktopHost{
		codeTTL:       time.Duration(ttl) * time.Second,
		tokenResponse: os.Getenv("ZEPHION_TEST_TOKEN_RESPONSE") == "1",
		signIns:       signIns,
		codes:         map[string]pendingCode{},
	}
}

func (h *desktopHost) register(se *core.ServeEvent) {
	se.Router.GET("/authorize", h.showAuthorize)
	se.Router.POST("/authorize", h.submitAuthorize)
	se.Router.POST("/api/desktop/exchange-code", h.exchangeCode)
	for path := range sitePages {
		pattern := path
		if path == "/" {
			pattern = "/{$}"
		}
		se.Router.GET(pattern, sitePage)
	}
}

type authorizeRequest struct {
	callback, state, challenge, method, response string
}

func readAuthorize(r *http.Request) authorizeRequest {
	a := authorizeRequest{
		callback:  r.FormValue("callback"),
		state:     r.FormValue("state"),
		challenge: r.FormValue("code_challenge"),
		method:    r.FormValue("code_challenge_method"),
		response:  r.FormValue("response"),
	}
	if a.response == "" {
		a.response = "code"
	}
	return a
}

var unreservedText = regexp.MustCompile(`^[A-Za-z0-9._~-]*$`)

func unreserved(s string, min, max int) bool {
	return len(s) >= min && len(s) <= max && unreservedText.MatchString(s)
}

var loopbackURL = regexp.MustCompile(`^http://127\.0\.0\.1:([0-9]{1,5})(/[^\s#"<>\\]*)?$`)

// Only loopback callbacks: the code or token must never leave the user's own machine.
func loopbackCallback(u string) bool {
	m := loopbackURL.FindStringSubmatch(u)
	if m == nil {
		return false
	}
	port, _ := strconv.Atoi(m[1])
	return port >= 1 && port <= 65535
}

func (h *desktopHost) problemOf(a authorizeRequest) string {
	if !loopbackCallback(a.callback) {
		return "The callback must be a loopback address (http://127.0.0.1:<port>/...)."
	}
	if !unreserved(a.state, 1, 512) {
		return "The state parameter is missing or invalid."
	}
	if a.response != "code" && !(a.response == "token" && h.tokenResponse) {
		return "Unknown response type."
	}
	if a.response == "code" {
		if a.method != "S256" {
			return "The code challenge method must be S256."
		}
		if !unreserved(a.challenge, 43, 43) {
			return "The code challenge is missing or invalid."
		}
	}
	return ""
}

const pageStyle = "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;" +
	"background:#0b0c0e;color:#fff;font-family:sans-serif}" +
	".card{background:#13151b;border:1px solid #232733;border-radius:18px;padding:32px;" +
	"width:340px}h1{margin:0 0 8px;font-size:20px}p{color:#8d94a5;font-size:13px}" +
	"label{display:block;font-size:12px;color:#8d94a5;margin:12px 0 4px}" +
	"input{width:100%;box-sizing:border-box;padding:10px;border-radius:10px;border:1px solid " +
	"#232733;background:#0b0c0e;color:#fff}button{margin-top:18px;width:100%;padding:10px;" +
	"border:0;border-radius:10px;background:#598B2C;color:#fff;font-weight:700}" +
	".error{color:#ef4444;font-size:13px}"

func page(title, inner string) string {
	return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>` + html.EscapeString(title) +
		"</title><style>" + pageStyle + `</style></head><body><div class="card">` + inner + "</div></body></html>"
}

func sendHTML(e *core.RequestEvent, status int, body string) error {
	h := e.Response.Header()
	h.Set("Cache-Control", "no-store")
	h.Set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' http://127.0.0.1:*")
	return e.HTML(status, body)
}

func signInForm(a authorizeRequest, problem, identity string) string {
	hidden := func(n, v string) string {
		return `<input type="hidden" name="` + n + `" value="` + html.EscapeString(v) + `">`
	}
	inner := "<h1>Sign in to Zephion</h1><p>Zephion Desktop is asking to use your account.</p>"
	if problem != "" {
		inner += `<p class="error" id="error">` + html.EscapeString(problem) + "</p>"
	}
	inner += `<form method="post" action="/authorize">` +
		hidden("callback", a.callback) +
		hidden("state", a.state) +
		hidden("code_challenge", a.challenge) +
		hidden("code_challenge_method", a.method) +
		hidden("response", a.response) +
		`<label for="identity">E-mail or username</label><input id="identity" name="identity" ` +
		`autocomplete="username" required value="` + html.EscapeString(identity) + `">` +
		`<label for="password">Password</label><input id="password" name="password" ` +
		`type="password" autocomplete="current-password" required>` +
		`<button id="submit" type="submit">Sign in</button></form>`
	return page("Sign in - Zephion", inner)
}

// rejected answers a malformed sign-in request with an error page; true when it did.
func (h *desktopHost) rejected(e *core.RequestEvent, a authorizeRequest) (bool, error) {
	problem := h.problemOf(a)
	if problem == "" {
		return false, nil
	}
	return true, sendHTML(e, http.StatusBadRequest, page("Sign-in request rejected",
		`<h1>Sign-in request rejected</h1><p class="error">`+html.EscapeString(problem)+"</p>"))
}

func (h *desktopHost) showAuthorize(e *core.RequestEvent) error {
	a := readAuthorize(e.Request)
	if done, err := h.rejected(e, a); done {
		return err
	}
	return sendHTML(e, http.StatusOK, signInForm(a, "", ""))
}

func (h *desktopHost) submitAuthorize(e *core.RequestEvent) error {
	a := readAuthorize(e.Request)
	if done, err := h.rejected(e, a); done {
		return err
	}
	identity := e.Request.FormValue("identity")
	password := e.Request.FormValue("password")
	user := findUserByIdentity(e.App, identity)
	key := h.signIns.key(user, identity)
	if h.signIns.blocked(e, key) {
		return sendHTML(e, http.StatusTooManyRequests, signInForm(a, "Too many failed sign-ins. Try again later.", identity))
	}
	if user == nil || password == "" || !user.ValidatePassword(password) {
		h.signIns.failed(e, key)
		return sendHTML(e, http.StatusBadRequest, signInForm(a, "Failed to authenticate.", identity))
	}
	var query string
	if a.response == "token" {
		token, err := user.NewAuthToken()
		if err != nil {
			return e.InternalServerError("", err)
		}
		query = "token=" + url.QueryEscape(token)
	} else {
		code := h.issueCode(user.Id, a.challenge)
		if code == "" {
			return sendHTML(e, http.StatusServiceUnavailable, page("Try again later", "<h1>Try again later</h1><p>Too many sign-ins are waiting.</p>"))
		}
		query = "code=" + code
	}
	query += "&state=" + url.QueryEscape(a.state)
	sep := "?"
	if strings.Contains(a.callback, "?") {
		sep = "&"
	}
	e.Response.Header().Set("Cache-Control", "no-store")
	return e.Redirect(http.StatusSeeOther, a.callback+sep+query)
}

func (h *desktopHost) issueCode(userID, challenge string) string {
	now := time.Now()
	h.mu.Lock()
	defer h.mu.Unlock()
	for code, p := range h.codes {
		if !p.expires.After(now) {
			delete(h.codes, code)
		}
	}
	if len(h.codes) >= maxPendingCodes {
		return ""
	}
	raw := make([]byte, 32)
	if _, err := rand.Read(raw); err != nil {
		return ""
	}
	code := base64.RawURLEncoding.EncodeToString(raw)
	h.codes[code] = pendingCode{userID: userID, challenge: challenge, expires: now.Add(h.codeTTL)}
	return code
}

// takeCode removes the code whatever the outcome, so a code is tried once at most.
func (h *desktopHost) takeCode(code string) (pendingCode, bool) {
	h.mu.Lock()
	defer h.mu.Unlock()
	p, ok := h.codes[code]
	delete(h.codes, code)
	return p, ok && p.expires.After(time.Now())
}

func s256(verifier string) string {
	sum := sha256.Sum256([]byte(verifier))
	return base64.RawURLEncoding.EncodeToString(sum[:])
}

func (h *desktopHost) exchangeCode(e *core.RequestEvent) error {
	fail := func(message string) error { return e.JSON(http.StatusBadRequest, map[string]string{"error": message}) }
	// Read through the request info: the auth response reads the body from there again.
	info, err := e.RequestInfo()
	if err != nil || len(info.Body) == 0 {
		return fail("Invalid request body.")
	}
	body := info.Body
	code, _ := body["code"].(string)
	verifier, _ := body["code_verifier"].(string)
	if code == "" || verifier == "" {
		return fail("Missing code or code_verifier.")
	}
	pending, ok := h.takeCode(code)
	if !ok {
		return fail("Invalid or expired code.")
	}
	if subtle.ConstantTimeCompare([]byte(s256(verifier)), []byte(pending.challenge)) != 1 {
		return fail("Invalid code verifier.")
	}
	user, err := e.App.FindRecordById("users", pending.userID)
	if err != nil {
		return fail("Invalid or expired code.")
	}
	return apis.RecordAuthResponse(e, user, core.MFAMethodPassword, nil)
}

var sitePages = map[string][2]string{
	"/":                   {"Zephion", "Play & Earn. Your ZephiCoins, rewards and account live here."},
	"/tournaments/plans":  {"Zephion+ Plans", "Upgrade to Zephion+ for ad-free play and more."},
	"/services/giftcards": {"Gift Cards", "Redeem your ZephiCoins for gift cards and game currency."},
	"/dashboard/settings": {"Account Settings", "Manage your Zephion account."},
}

func sitePage(e *core.RequestEvent) error {
	entry, ok := sitePages[e.Request.URL.Path]
	if !ok {
		return e.NotFoundError("", nil)
	}
	return sendHTML(e, http.StatusOK, page(entry[0]+" - Zephion",
		"<h1>"+html.EscapeString(entry[0])+"</h1><p>"+html.EscapeString(entry[1])+"</p>"))
}

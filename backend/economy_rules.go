package main

// The earning rules: which desktop rewards the server accepts. The amounts, budgets and counts
// are the reward table's (rewards.json, economy_table.go); what a type counts in the day's
// totals and which play must stand behind it are here. Amounts are thousandths of a ZC (milli)
// so that float sums never decide. decide is a plain function of the claim and the day's
// totals; economy.go reads the totals and keeps them.

import (
	"math"
	"time"
)

// The system's refusal texts; the client shows none of them but keeps them as the reason.
const (
	refusedUnknownType   = "Refused: unknown grant type."
	refusedNotPositive   = "Refused: the amount must be positive."
	refusedAboveValue    = "Refused: the amount is above this reward's value."
	refusedLimit         = "Refused: this reward's daily limit is reached."
	refusedBudget        = "Refused: this reward's daily budget is used up."
	refusedDay           = "Refused: this reward's day has passed or has not begun."
	refusedBeforeAccount = "Refused: the account did not exist on this reward's day."
	refusedTooFast       = "Refused: more play is claimed than time has passed."
	refusedUnknownQuest  = "Refused: unknown quest."
	refusedQuestEarly    = "Refused: this quest's conditions are not met yet."
	refusedUnverified    = "Refused: rewards need a verified e-mail address."
)

// Clock skew, the first grant's own play and a resend's delay: 30 s of play.
const paceAllowanceMilli = 30

// The table, joined with the rules below; read at start.
var rewards *rewardTable

func init() {
	rewards = mustParseRewardTable()
}

// dayTotals is one reward_days row: what a user's UTC day accepted.
type dayTotals struct {
	GameplayMilli int64 `db:"gameplay_milli"`
	GameplayFirst int64 `db:"gameplay_first"` // Unix ms of the day's first accepted gameplay grant
	QuestMilli    int64 `db:"quest_milli"`
	Quests        int64 `db:"quests"` // questBit of each quest claimed
	AdCount       int64 `db:"ad_count"`
	AdMilli       int64 `db:"ad_milli"`
	StarterMilli  int64 `db:"starter_milli"`
	StarterDay    int64 `db:"starter_day"` // the streak day claimed, 1 to 7
}

// claim is one desktop reward as the server judges it.
type claim struct {
	grantType string
	amount    int64 // milli
	reason    string
	dayStart  time.Time // 00:00 UTC of the day it counts against
	now       time.Time
	created   time.Time // the account's
	verified  bool
	day       dayTotals // the claim's day
	previous  dayTotals // the day before it
	settings  economySettings
}

type economySettings struct {
	// Rewards need a verified e-mail address.
	verifiedOnly bool
	// Gameplay paced by time, quests by what the server holds, the streak by earlier claims.
	// Off only for client tests that compress a day of play into seconds.
	playChecks bool
}

// rewardRule is one type's row of the table with its behaviour.
type rewardRule struct {
	dayMilli  int64 // the type's budget for a UTC day
	eachMilli int64 // the most one grant is worth (0: the budget)
	count     int64 // grants a day (0: any)
	rewardBehaviour
}

type rewardBehaviour struct {
	spent func(d *dayTotals) (milli, count int64)
	check func(c *claim) string // the play behind the grant; "" when it holds
	add   func(d *dayTotals, c *claim)
}

// What each type of the table counts; a type without one here stops the program at start.
var rewardBehaviours = map[string]rewardBehaviour{
	// Credited in whole hundredths, paced by time.
	"gameplay": {
		spent: func(d *dayTotals) (int64, int64) { return d.GameplayMilli, 0 },
		check: gameplayPace,
		add: func(d *dayTotals, c *claim) {
			// Only an arrival within the day starts its pace.
			if d.GameplayFirst == 0 && c.now.Before(c.dayStart.Add(24*time.Hour)) {
				d.GameplayFirst = c.now.UnixMilli()
			}
			d.GameplayMilli += c.amount
		},
	},
	// The quests and the bonus pack, each once a day.
	"quest": {
		spent: func(d *dayTotals) (int64, int64) { return d.QuestMilli, 0 },
		check: questCondition,
		add: func(d *dayTotals, c *claim) {
			d.QuestMilli += c.amount
			if q, ok := questByTitle(c.reason); ok {
				d.Quests |= q.bit
			}
		},
	},
	// Sponsor clips.
	"ad": {
		spent: func(d *dayTotals) (int64, int64) { return d.AdMilli, d.AdCount },
		add:   func(d *dayTotals, c *claim) { d.AdMilli += c.amount; d.AdCount++ },
	},
	// One streak claim a day.
	"starter": {
		spent: func(d *dayTotals) (int64, int64) {
			if d.StarterMilli > 0 {
				return d.StarterMilli, 1
			}
			return 0, 0
		},
		check: streakDay,
		add: func(d *dayTotals, c *claim) {
			d.StarterMilli += c.amount
			d.StarterDay = claimedStreakDay(c)
		},
	},
}

type quest struct {
	key   string
	title string // the reason the client sends
	milli int64
	bit   int64
	// The day's accepted gameplay its ticks come to, in whole hundredths (0: none asked).
	playMilli int64
	// What else the day must hold before the quest is done; nil: nothing the server sees.
	condition func(d *dayTotals) bool
}

// A quest's bit in reward_days.quests: stored, so never renumbered.
const (
	bitPlay15 = 1 << iota
	bitPlay45
	bitWinMatch
	bitWatchAd
	bitBonusPack
)

type questRule struct {
	bit       int64
	condition func(d *dayTotals) bool
}

// Each quest of the table by its key; the play quests' play is the table's playTicks.
var questRules = map[string]questRule{
	"play15":   {bit: bitPlay15},
	"play45":   {bit: bitPlay45},
	"winMatch": {bit: bitWinMatch},
	"watchAd":  {bit: bitWatchAd, condition: func(d *dayTotals) bool { return d.AdCount >= 1 }},
	"bonusPack": {bit: bitBonusPack, condition: func(d *dayTotals) bool {
		const four = bitPlay15 | bitPlay45 | bitWinMatch | bitWatchAd
		return d.Quests&four == four
	}},
}

func questByTitle(title string) (quest, bool) {
	for _, q := range rewards.quests {
		if q.title == title {
			return q, true
		}
	}
	return quest{}, false
}

// decide returns "" when the claim is accepted, or the refusal's text.
func decide(c *claim) string {
	rule, ok := rewards.rules[c.grantType]
	if !ok {
		return refusedUnknownType
	}
	if c.amount <= 0 {
		return refusedNotPositive
	}
	if rule.eachMilli > 0 && c.amount > rule.eachMilli {
		return refusedAboveValue
	}
	milli, count := rule.spent(&c.day)
	if rule.count > 0 && count >= rule.count {
		return refusedLimit
	}
	if milli+c.amount > rule.dayMilli {
		return refusedBudget
	}
	if c.settings.verifiedOnly && !c.verified {
		return refusedUnverified
	}
	if c.settings.playChecks && rule.check != nil {
		return rule.check(c)
	}
	return ""
}

// Accepted gameplay never runs ahead of the time since the day's first gameplay grant arrived;
// a day that ended before any arrived is measured over the part of it the account existed.
func gameplayPace(c *claim) string {
	dayEnd := c.dayStart.Add(24 * time.Hour)
	from := c.now
	switch {
	case c.day.GameplayFirst > 0:
		from = time.UnixMilli(c.day.GameplayFirst)
	case !c.now.Before(dayEnd):
		from = c.dayStart
		if c.created.After(from) {
			from = c.created
		}
	}
	until := c.now
	if until.After(dayEnd) {
		until = dayEnd
	}
	// Whole seconds of play at the tick's rate.
	played := int64(math.Max(0, until.Sub(from).Seconds())) * 1000 * rewards.tickMilli / rewards.tickMs
	if c.day.GameplayMilli+c.amount > played+paceAllowanceMilli {
		return refusedTooFast
	}
	return ""
}

func questCondition(c *claim) string {
	q, ok := questByTitle(c.reason)
	if !ok {
		return refusedUnknownQuest
	}
	if c.amount > q.milli {
		return refusedAboveValue
	}
	if c.day.Quests&q.bit != 0 {
		return refusedLimit
	}
	if c.day.GameplayMilli < q.playMilli || (q.condition != nil && !q.condition(&c.day)) {
		return refusedQuestEarly
	}
	return ""
}

// The streak day due: the one after yesterday's claim, else day 1.
func dueStreakDay(c *claim) int64 {
	days := int64(len(rewards.streak))
	if c.previous.StarterDay >= 1 && c.previous.StarterDay <= days {
		return c.previous.StarterDay%days + 1
	}
	return 1
}

func streakDay(c *claim) string {
	if c.amount > rewards.streak[dueStreakDay(c)-1] {
		return refusedAboveValue
	}
	return ""
}

// The day a claim keeps the streak at: the day its amount is worth, up to the one due (a client
// whose streak restarted counts from where it is).
func claimedStreakDay(c *claim) int64 {
	due := int64(len(rewards.streak))
	if c.settings.playChecks {
		due = dueStreakDay(c)
	}
	for n := due; n >= 1; n-- {
		if rewards.streak[n-1] == c.amount {
			return n
		}
	}
	return due
}

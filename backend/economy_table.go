package main

// The reward table (rewards.json, shared with the web client): each type's title, amounts,
// daily budget and count, the quests and the streak. Only facts live there; the rules that
// judge a claim (economy_rules.go) are Go, keyed by the same names. The table is read once at
// start and a type or quest the rules do not know stops the program.

import (
	_ "embed"
	"encoding/json"
	"fmt"
	"sort"
)

//go:embed rewards.json
var rewardsJSON []byte

type rewardTableFile struct {
	Types map[string]struct {
		Title     string `json:"title"`
		DayMilli  int64  `json:"dayMilli"`
		EachMilli int64  `json:"eachMilli"`
		Count     int64  `json:"count"`
		Tick      *struct {
			Milli int64 `json:"milli"`
			Ms    int64 `json:"ms"`
		} `json:"tick"`
	} `json:"types"`
	Quests map[string]struct {
		Title     string `json:"title"`
		Milli     int64  `json:"milli"`
		PlayTicks int64  `json:"playTicks"`
	} `json:"quests"`
	StreakMilli []int64 `json:"streakMilli"`
}

// rewardTable is the table joined with the Go rules.
type rewardTable struct {
	rules  map[string]rewardRule
	quests []quest
	streak []int64 // by streak day 1 to len
	// Gameplay's tick: milli every tickMs.
	tickMilli, tickMs int64
}

func parseRewardTable(text []byte, behaviours map[string]rewardBehaviour, questRules map[string]questRule) (*rewardTable, error) {
	var file rewardTableFile
	if err := json.Unmarshal(text, &file); err != nil {
		return nil, fmt.Errorf("reward table: %w", err)
	}
	t := &rewardTable{rules: map[string]rewardRule{}, streak: file.StreakMilli}
	for name, entry := range file.Types {
		b, ok := behaviours[name]
		if !ok {
			return nil, fmt.Errorf("reward table: type %q has no rule", name)
		}
		if entry.DayMilli <= 0 || entry.EachMilli < 0 || entry.Count < 0 {
			return nil, fmt.Errorf("reward table: type %q needs a positive budget", name)
		}
		t.rules[name] = rewardRule{dayMilli: entry.DayMilli, eachMilli: entry.EachMilli, count: entry.Count, rewardBehaviour: b}
		if entry.Tick != nil {
			if entry.Tick.Milli <= 0 || entry.Tick.Ms <= 0 {
				return nil, fmt.Errorf("reward table: type %q needs a positive tick", name)
			}
			t.tickMilli, t.tickMs = entry.Tick.Milli, entry.Tick.Ms
		}
	}
	for name := range behaviours {
		if _, ok := t.rules[name]; !ok {
			return nil, fmt.Errorf("reward table: rule %q has no type", name)
		}
	}
	if _, ok := t.rules["gameplay"]; ok && t.tickMs == 0 {
		return nil, fmt.Errorf("reward table: gameplay needs its tick")
	}
	titles := map[string]bool{}
	for key, entry := range file.Quests {
		r, ok := questRules[key]
		if !ok {
			return nil, fmt.Errorf("reward table: quest %q has no rule", key)
		}
		if entry.Title == "" || entry.Milli <= 0 {
			return nil, fmt.Errorf("reward table: quest %q needs a title and a value", key)
		}
		// The server knows a quest by its title.
		if titles[entry.Title] {
			return nil, fmt.Errorf("reward table: two quests are titled %q", entry.Title)
		}
		titles[entry.Title] = true
		q := quest{key: key, title: entry.Title, milli: entry.Milli, bit: r.bit, condition: r.condition}
		if entry.PlayTicks > 0 {
			// The client credits play in whole hundredths: the quest's last tick may leave a part.
			q.playMilli = entry.PlayTicks * t.tickMilli / 10 * 10
		}
		t.quests = append(t.quests, q)
	}
	for key := range questRules {
		if _, ok := file.Quests[key]; !ok {
			return nil, fmt.Errorf("reward table: quest rule %q has no quest", key)
		}
	}
	sort.Slice(t.quests, func(i, j int) bool { return t.quests[i].bit < t.quests[j].bit })
	if len(t.streak) == 0 {
		return nil, fmt.Errorf("reward table: no streak")
	}
	for _, milli := range t.streak {
		if milli <= 0 {
			return nil, fmt.Errorf("reward table: streak amounts must be positive")
		}
	}
	return t, nil
}

func mustParseRewardTable() *rewardTable {
	t, err := parseRewardTable(rewardsJSON, rewardBehaviours, questRules)
	if err != nil {
		panic(err)
	}
	return t
}

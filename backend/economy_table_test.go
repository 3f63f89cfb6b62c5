package main

import (
	"strings"
	"testing"
)

func TestTheShippedTableJoinsTheRules(t *testing.T) {
	table, err := parseRewardTable(rewardsJSON, rewardBehaviours, questRules)
	if err != nil {
		t.Fatal(err)
	}
	// The play quests' thresholds come from their ticks, credited in whole hundredths.
	want := map[string]int64{"play15": 40, "play45": 130, "winMatch": 0, "watchAd": 0, "bonusPack": 0}
	for _, q := range table.quests {
		if q.playMilli != want[q.key] {
			t.Errorf("quest %s needs %d milli of play, want %d", q.key, q.playMilli, want[q.key])
		}
	}
	if len(table.quests) != len(want) {
		t.Errorf("%d quests, want %d", len(table.quests), len(want))
	}
	if table.tickMilli*1000/table.tickMs != 1 {
		t.Errorf("gameplay pace %d/%d ms, want one milli a second", table.tickMilli, table.tickMs)
	}
}

func TestATableTheRulesDoNotMatchIsRefused(t *testing.T) {
	base := string(rewardsJSON)
	cases := []struct {
		name, from, to, says string
	}{
		{"a type without a rule", `"quest": {`, `"raffle": {`, `type "raffle" has no rule`},
		{"a quest without a rule", `"winMatch": {`, `"winTwo": {`, `quest "winTwo" has no rule`},
		{"a budget of nothing", `"dayMilli": 400,
      "eachMilli": 80`, `"dayMilli": 0,
      "eachMilli": 80`, `type "ad" needs a positive budget`},
		{"gameplay without its tick", `"tick": { "milli": 3, "ms": 3000 }`, `"tick": { "milli": 3, "ms": 0 }`, "positive tick"},
		{"a quest worth nothing", `"milli": 70`, `"milli": 0`, `quest "watchAd" needs a title and a value`},
		{"a free streak day", `[50, 80`, `[0, 80`, "streak amounts must be positive"},
		{"two quests of one title", `"Daily Quest: Endurance (Play 45 mins)"`, `"Daily Quest: Warmup (Play 15 mins)"`, "two quests are titled"},
		{"not JSON", `"types"`, `types`, "reward table:"},
	}
	for _, c := range cases {
		text := strings.Replace(base, c.from, c.to, 1)
		if text == base {
			t.Fatalf("%s: the fixture no longer finds %q", c.name, c.from)
		}
		_, err := parseRewardTable([]byte(text), rewardBehaviours, questRules)
		if err == nil || !strings.Contains(err.Error(), c.says) {
			t.Errorf("%s: got %v, want %q", c.name, err, c.says)
		}
	}
}

package main

import (
	"fmt"
	"os"
	"strings"

	"github.com/pocketbase/pocketbase"
	"github.com/pocketbase/pocketbase/core"
	"github.com/pocketbase/pocketbase/tools/security"
	"github.com/spf13/cobra"
)

// Sample players beside the demo account, so that searches and lists have something to show.
var samplePlayers = [][2]string{
	{"PixelHunter", "Pixel Hunter"},
	{"NovaStrike", "Nova Strike"},
	{"ShadowFox", "Shadow Fox"},
	{"Player#001", "Player One"},
	{"LunaGG", "Luna"},
}

// mailLocalPart is the username lower-cased with everything but letters and digits dropped.
func mailLocalPart(username string) string {
	out := make([]rune, 0, len(username))
	for _, c := range strings.ToLower(username) {
		if (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') {
			out = append(out, c)
		}
	}
	return string(out)
}

func setting(flag *string, env, fallback string) string {
	if *flag != "" {
		return *flag
	}
	if v := os.Getenv(env); v != "" {
		return v
	}
	return fallback
}

// seedDemoCommand adds the demo account and the sample players once; a second run changes
// nothing. It is a command and not a migration so that no production server ever gets them.
func seedDemoCommand(app *pocketbase.PocketBase) *cobra.Command {
	var email, username, password string
	cmd := &cobra.Command{
		Use:          "seed-demo",
		Short:        "Adds the demo account (ZEPHION_DEMO_*) and five sample players, once",
		SilenceUsage: true,
		RunE: func(cmd *cobra.Command, args []string) error {
			if err := app.RunAllMigrations(); err != nil {
				return err
			}
			demo := player{
				email:    setting(&email, "ZEPHION_DEMO_EMAIL", "demo@zephion.test"),
				username: setting(&username, "ZEPHION_DEMO_USERNAME", "demo"),
				password: setting(&password, "ZEPHION_DEMO_PASSWORD", "zephion-demo-2026"),
				name:     "Demo Player",
			}
			if err := addOnce(app, demo); err != nil {
				return err
			}
			for _, sample := range samplePlayers {
				// Nobody signs in as them.
				p := player{
					email:    mailLocalPart(sample[0]) + "@players.zephion.test",
					username: sample[0],
					password: security.RandomString(32),
					name:     sample[1],
				}
				if err := addOnce(app, p); err != nil {
					return err
				}
			}
			fmt.Printf("demo account %s (%s) ready\n", demo.username, demo.email)
			return nil
		},
	}
	cmd.Flags().StringVar(&email, "demo-email", "", "demo e-mail (ZEPHION_DEMO_EMAIL, default demo@zephion.test)")
	cmd.Flags().StringVar(&username, "demo-username", "", "demo username (ZEPHION_DEMO_USERNAME, default demo)")
	cmd.Flags().StringVar(&password, "demo-password", "", "demo password (ZEPHION_DEMO_PASSWORD, default zephion-demo-2026)")
	return cmd
}

type player struct{ email, username, password, name string }

func addOnce(app core.App, p player) error {
	if _, err := app.FindAuthRecordByEmail("users", p.email); err == nil {
		return nil
	}
	if _, err := app.FindFirstRecordByData("users", "username", p.username); err == nil {
		return nil
	}
	users, err := app.FindCollectionByNameOrId("users")
	if err != nil {
		return err
	}
	r := core.NewRecord(users)
	r.SetEmail(p.email)
	r.SetPassword(p.password)
	r.SetVerified(true)
	r.Set("username", p.username)
	r.Set("name", p.name)
	r.Set("role", "user")
	if err := app.Save(r); err != nil {
		return fmt.Errorf("adding %s: %w", p.username, err)
	}
	return nil
}

// zephion-backend: PocketBase with Zephion's migrations (pb_migrations) and hooks (Go).
//
// It takes PocketBase's own command line (serve, superuser, migrate, ...) and adds seed-demo.
// The migrations folder is found without flags: next to the executable, or in
// ../share/zephion-backend beside it (the installed layout); --migrationsDir wins.
package main

import (
	"log"
	"os"
	"path/filepath"

	"github.com/pocketbase/pocketbase/plugins/jsvm"
)

func main() {
	app := newApp()

	var migrationsDir string
	app.RootCmd.PersistentFlags().StringVar(&migrationsDir, "migrationsDir", "", "the folder of the JS migrations (default: found beside the executable)")
	app.RootCmd.ParseFlags(os.Args[1:])

	if migrationsDir == "" {
		migrationsDir = scriptFolder("pb_migrations")
	}
	if migrationsDir == "" {
		log.Fatal("zephion-backend: pb_migrations not found beside the executable (use --migrationsDir)")
	}

	// The JS VM runs the migrations only: every hook is Go, and no folder's scripts become hooks
	// (a JS middleware would cost every request).
	jsvm.MustRegister(app, jsvm.Config{
		MigrationsDir:     migrationsDir,
		HooksDir:          migrationsDir,
		HooksFilesPattern: `^$`,
		HooksWatch:        false,
	})

	registerEconomy(app)
	registerAccounts(app)
	registerPlayerStats(app)
	app.RootCmd.AddCommand(seedDemoCommand(app))
	registerMigrate(app, migrationsDir)

	if err := app.Start(); err != nil {
		log.Fatal(err)
	}
}

// scriptFolder finds one of the script folders for the running executable, or "".
func scriptFolder(name string) string {
	exe, err := os.Executable()
	if err != nil {
		return ""
	}
	if resolved, err := filepath.EvalSymlinks(exe); err == nil {
		exe = resolved
	}
	dir := filepath.Dir(exe)
	for _, candidate := range []string{
		filepath.Join(dir, name),
		filepath.Join(dir, "..", "share", "zephion-backend", name),
	} {
		if info, err := os.Stat(candidate); err == nil && info.IsDir() {
			return candidate
		}
	}
	return ""
}

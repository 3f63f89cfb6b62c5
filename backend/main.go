// zephion-backend: PocketBase with Zephion's migrations and hooks (pb_migrations, pb_hooks).
//
// It takes PocketBase's own command line (serve, superuser, migrate, ...) and adds seed-demo.
// The script folders are found without flags: next to the executable, or in
// ../share/zephion-backend beside it (the installed layout); --migrationsDir and --hooksDir win.
package main

import (
	"log"
	"os"
	"path/filepath"

	"github.com/pocketbase/pocketbase/plugins/jsvm"
)

func main() {
	app := newApp()

	var hooksDir, migrationsDir string
	app.RootCmd.PersistentFlags().StringVar(&hooksDir, "hooksDir", "", "the folder of the JS hooks (default: found beside the executable)")
	app.RootCmd.PersistentFlags().StringVar(&migrationsDir, "migrationsDir", "", "the folder of the JS migrations (default: found beside the executable)")
	app.RootCmd.ParseFlags(os.Args[1:])

	if hooksDir == "" {
		hooksDir = scriptFolder("pb_hooks")
	}
	if migrationsDir == "" {
		migrationsDir = scriptFolder("pb_migrations")
	}
	if hooksDir == "" || migrationsDir == "" {
		log.Fatal("zephion-backend: pb_hooks or pb_migrations not found beside the executable (use --hooksDir / --migrationsDir)")
	}

	jsvm.MustRegister(app, jsvm.Config{
		HooksDir:      hooksDir,
		MigrationsDir: migrationsDir,
		// Hooks change with a release, never on a running server.
		HooksWatch: false,
	})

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

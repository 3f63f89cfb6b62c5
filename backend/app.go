package main

import (
	"os"
	"path/filepath"
	"runtime/debug"

	"github.com/pocketbase/pocketbase"
	"github.com/pocketbase/pocketbase/plugins/migratecmd"
)

// version is stamped by the build (-ldflags -X main.version=...) from the project's version.
var version = "0.0.0-dev"

// newApp is PocketBase with our name, description and version, and never in dev mode unless
// --dev asks: PocketBase guesses `go run` from an executable under the temporary folder and then
// logs every SQL statement, which a checkout or a test copy under /tmp must not turn on.
func newApp() *pocketbase.PocketBase {
	app := pocketbase.NewWithConfig(pocketbase.Config{
		DefaultDev:     false,
		DefaultDataDir: filepath.Join(filepath.Dir(os.Args[0]), "pb_data"),
	})
	app.RootCmd.Short = "Zephion backend: accounts, balances and earning rules on PocketBase"
	app.RootCmd.Long = "zephion-backend is PocketBase with the Zephion collections, API rules and hooks.\n" +
		"It takes PocketBase's command line (serve, superuser, migrate) and adds seed-demo."
	app.RootCmd.Version = version + " (PocketBase " + pocketBaseVersion() + ")"
	// The help (and the manual page made from it) names the default, not the build's path.
	if dir := app.RootCmd.PersistentFlags().Lookup("dir"); dir != nil {
		dir.Usage = "the PocketBase data directory (default: pb_data beside the executable)"
		dir.DefValue = ""
	}
	return app
}

// registerMigrate adds PocketBase's `migrate` command over our JS migrations folder.
func registerMigrate(app *pocketbase.PocketBase, migrationsDir string) {
	migratecmd.MustRegister(app, app.RootCmd, migratecmd.Config{
		Dir:          migrationsDir,
		TemplateLang: migratecmd.TemplateLangJS,
		Automigrate:  false,
	})
}

// pocketBaseVersion is the linked module's version, from the build information.
func pocketBaseVersion() string {
	if info, ok := debug.ReadBuildInfo(); ok {
		for _, dep := range info.Deps {
			if dep.Path == "github.com/pocketbase/pocketbase" {
				return dep.Version
			}
		}
	}
	return pocketbase.Version
}

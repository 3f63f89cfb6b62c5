// Where the page may navigate.
#include "shell/url_policy.h"

#include <gtest/gtest.h>

namespace zephion {
namespace {

// Checks how an address is sorted into app, launcher, web, inline or refused, given the origin the
// app is served from. A table of address and expected target goes through classify_navigation with
// the packaged app's origin, then two calls use an http origin instead. The last test checks on
// its own how a scheme is cut from an address.
TEST(NavigationPolicy, Classifies) {
  const std::string app = "zephion://app";
  const std::pair<const char*, NavigationTarget> cases[] = {
      {"zephion://app/index.html", NavigationTarget::App},
      {"zephion://app", NavigationTarget::App},
      {"zephion://app/index.html#home", NavigationTarget::App},
      {"zephion://appx/index.html", NavigationTarget::Refused},
      {"zephion://other/index.html", NavigationTarget::Refused},
      {"steam://rungameid/730", NavigationTarget::Launcher},
      {"riotclient://launch", NavigationTarget::Launcher},
      {"com.epicgames.launcher://apps/x?action=launch", NavigationTarget::Launcher},
      {"minecraft://", NavigationTarget::Launcher},
      {"battlenet://WoW", NavigationTarget::Launcher},
      {"STEAM://run/1", NavigationTarget::Launcher},
      {"https://zephi.gg/tournaments/plans", NavigationTarget::Web},
      {"http://127.0.0.1:8090/authorize", NavigationTarget::Web},
      {"about:blank", NavigationTarget::Inline},
      {"data:text/html,x", NavigationTarget::Inline},
      {"file:///etc/passwd", NavigationTarget::Refused},
      {"javascript:alert(1)", NavigationTarget::Refused},
      {"mailto:a@b.c", NavigationTarget::Refused},
      {"", NavigationTarget::Refused},
  };
  for (const auto& [uri, want] : cases) {
    EXPECT_EQ(classify_navigation(uri, app), want) << uri;
  }
}

TEST(NavigationPolicy, DevServerOriginIsTheApp) {
  EXPECT_EQ(classify_navigation("http://127.0.0.1:1420/src/main.tsx", "http://127.0.0.1:1420"),
            NavigationTarget::App);
  // Port 14200 starts with the text of port 1420, so a bare prefix comparison would take this for
  // the app. The match has to end where the origin ends, and the address then counts as ordinary
  // web.
  EXPECT_EQ(classify_navigation("http://127.0.0.1:14200/", "http://127.0.0.1:1420"),
            NavigationTarget::Web);
}

TEST(NavigationPolicy, Scheme) {
  EXPECT_EQ(uri_scheme("HTTPS://x"), "https");
  EXPECT_EQ(uri_scheme("com.epicgames.launcher://x"), "com.epicgames.launcher");
  EXPECT_EQ(uri_scheme("no scheme"), "");
  EXPECT_EQ(uri_scheme(":x"), "");
  // A URI scheme must begin with a letter, so a leading digit gives empty text.
  EXPECT_EQ(uri_scheme("1abc:x"), "");
}

}  // namespace
}  // namespace zephion

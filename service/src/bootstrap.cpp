/*
 * Prepares what the service needs before it can serve: a token secret on disk, demo players and a
 * superuser. Each step looks for an earlier result first, so running it again at every start keeps
 * the existing secret and accounts. Accounts go through the record store like any other, under an
 * internal superuser identity.
 */
#include "bootstrap.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "crypto.h"

namespace zephion::service {

using nlohmann::json;
namespace fs = std::filesystem;

std::string loadOrCreateSecret(const std::string& dataDir) {
  const fs::path path = fs::path(dataDir) / "token_secret";
  {
    std::ifstream in(path);
    std::stringstream ss;
    if (in) {
      ss << in.rdbuf();
      std::string s = ss.str();
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      // A missing file or one with fewer than 32 characters falls through to a new secret, and
      // tokens signed with an earlier one stop verifying.
      if (s.size() >= 32) return s;
    }
  }
  // 48 random bytes become 64 characters, well above the minimum checked on the next start.
  const std::string secret = base64UrlEncode(randomBytes(48));
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << secret << "\n";
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  ::chmod(tmp.c_str(), 0600);
  // The rename puts the finished file in place in one step, so a crash while writing cannot leave
  // half a secret under the real name.
  fs::rename(tmp, path);
  return secret;
}

namespace {

// Pointing at the superusers collection is what makes superuser() true; the id belongs to no
// stored record.
Auth internalAuth() {
  const Collection* su = findCollection(kSuperusersId);
  return Auth{su, "internal", json::object()};
}

std::string randomPassword() { return base64UrlEncode(randomBytes(24)); }

void addUser(RecordStore& store, const std::string& username, const std::string& email,
             const std::string& password, const std::string& name) {
  const Collection& users = *findCollection(kUsersId);
  // Either match is enough to skip, so an existing account is never overwritten, even if its other
  // details differ.
  if (store.findBy(users, "username", username) || store.findBy(users, "email", email)) return;
  store.create(users,
               {{"username", username},
                {"email", email},
                {"password", password},
                {"passwordConfirm", password},
                {"name", name},
                {"verified", true},
                {"role", "user"}},
               internalAuth());
}

}  // namespace

void seedDemo(RecordStore& store, const Settings& s) {
  addUser(store, s.demoUsername, s.demoEmail, s.demoPassword, "Demo Player");
  // Other players for the friend search; nobody signs in as them.
  const char* players[][2] = {{"PixelHunter", "Pixel Hunter"},
                              {"NovaStrike", "Nova Strike"},
                              {"ShadowFox", "Shadow Fox"},
                              {"Player#001", "Player One"},
                              {"LunaGG", "Luna"}};
  for (const auto& p : players) {
    std::string local;
    for (const char* c = p[0]; *c; ++c) {
      // Drops characters other than letters and digits: "Player#001" gives player001 as the local
      // part.
      if (std::isalnum(static_cast<unsigned char>(*c))) {
        local += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
      }
    }
    addUser(store, p[0], local + "@players.zephion.test", randomPassword(), p[1]);
  }
}

void ensureSuperuser(RecordStore& store, const Settings& s) {
  // Without both settings no superuser is created or changed.
  if (s.adminEmail.empty() || s.adminPassword.empty()) return;
  const Collection& su = *findCollection(kSuperusersId);
  Auth internal = internalAuth();
  if (auto existing = store.findBy(su, "email", s.adminEmail)) {
    // Unchanged passwords keep the token key, so superuser tokens outlive a restart.
    if (store.passwords().verify(existing->value("password", ""), s.adminPassword)) return;
    // Reached only when the configured password no longer matches the stored hash.
    store.update(su, existing->value("id", ""),
                 {{"password", s.adminPassword}, {"passwordConfirm", s.adminPassword}}, internal);
    return;
  }
  store.create(su,
               {{"email", s.adminEmail},
                {"password", s.adminPassword},
                {"passwordConfirm", s.adminPassword}},
               internal);
}

}  // namespace zephion::service

#pragma once

#include <string>

#include "record_store.h"
#include "settings.h"

namespace zephion::service {

// The token secret: generated on first start, kept (owner-only) in the data folder.
std::string loadOrCreateSecret(const std::string& dataDir);
// The demo account and a few other players, added once.
void seedDemo(RecordStore& store, const Settings& s);
// The superuser of the settings, created or given the configured password.
void ensureSuperuser(RecordStore& store, const Settings& s);

}  // namespace zephion::service

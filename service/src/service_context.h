#pragma once

#include <httplib.h>

#include <string>

#include "access.h"
#include "realtime.h"
#include "record_store.h"
#include "settings.h"
#include "token.h"

namespace zephion::service {

// Everything the request handlers share.
struct ServiceContext {
  Settings settings;
  RecordStore& store;
  TokenSigner& signer;
  RealtimeHub& hub;
  std::string storageDir;  // uploaded files, one folder per collection and record

  // The caller of `req`; an invalid, expired or orphaned token makes a guest.
  Auth authenticate(const httplib::Request& req) const;
  Auth authFromToken(const std::string& token) const;
  // {"record":..., "token":...} for a successful sign-in.
  nlohmann::json authResponse(const Collection& c, const nlohmann::json& raw) const;
};

void installRecordRoutes(httplib::Server& server, ServiceContext& ctx);
void installRealtimeRoutes(httplib::Server& server, ServiceContext& ctx);
void installFileRoutes(httplib::Server& server, ServiceContext& ctx);
void installDesktopHostRoutes(httplib::Server& server, ServiceContext& ctx);

}  // namespace zephion::service

/*
 * Serves the realtime endpoint: GET opens an event stream, and POST sets what that stream
 * receives. The two requests are linked by the client id, which the stream sends as its first
 * event and the POST must repeat. The GET handler only prepares the stream; its content provider
 * is then called repeatedly, each time waiting in the hub for events. The handlers keep a
 * reference to ctx, so it must outlive the server's use of them.
 */
#include "api_error.h"
#include "http_util.h"
#include "peer_socket.h"
#include "service_context.h"

namespace zephion::service {

using nlohmann::json;

namespace {
// Applies to each wait, so the period starts again after every delivered batch.
constexpr auto kIdleTimeout = std::chrono::minutes(5);
constexpr auto kPeerCheckInterval = std::chrono::seconds(1);
constexpr size_t kMaxSubscriptions = 1000;
constexpr size_t kMaxTopicLength = 2500;
}  // namespace

void installRealtimeRoutes(httplib::Server& server, ServiceContext& ctx) {
  server.Get("/api/realtime", [&ctx](const httplib::Request& req, httplib::Response& res) {
    auto client = ctx.hub.connect();
    res.set_header("Cache-Control", "no-store");
    // Asks a buffering reverse proxy to pass events on as they are written.
    res.set_header("X-Accel-Buffering", "no");
    RealtimeHub* hub = &ctx.hub;
    // The connection's socket stays open while its stream runs, so the descriptor is ours to
    // watch until then.
    const std::optional<int> socket =
        findConnectionSocket(req.local_addr, req.local_port, req.remote_addr, req.remote_port);
    // Stays empty when no descriptor is found; next then skips the socket checks and waits for
    // events, closing or the idle limit.
    std::function<bool()> peerGone;
    if (socket) peerGone = [fd = *socket] { return peerClosed(fd); };
    // The last callback releases the client whether the stream succeeded or failed. Both lambdas
    // share ownership of the client, so it stays valid after the hub forgets it.
    res.set_chunked_content_provider(
        "text/event-stream",
        [hub, client, peerGone](size_t, httplib::DataSink& sink) {
          bool gone = false;
          auto events = hub->next(client, kIdleTimeout, peerGone, kPeerCheckInterval, &gone);
          if (gone) return false;  // nobody reads: end the connection without writing
          // Idle timeout, disconnect and shutdown end here: done() finishes the chunked reply
          // properly, so the reader sees a complete response.
          if (!events) {
            sink.done();
            return true;
          }
          return sink.write(events->data(), events->size());
        },
        [hub, client](bool) { hub->disconnect(client->id); });
  });

  server.Post("/api/realtime", [&ctx](const httplib::Request& req, httplib::Response& res) {
    guarded(res, [&] {
      json body = jsonBody(req, "An error occurred while loading the submitted data.");
      if (!body.is_object())
        throw ApiError(400, "An error occurred while loading the submitted data.");
      // The type is checked first because value() with a string default throws on a number. A
      // clientId of 5 is thus reported as blank with a 400, not as a 500.
      const std::string clientId = body.value("clientId", json("")).is_string()
                                       ? body.value("clientId", std::string())
                                       : std::string();
      if (clientId.empty()) {
        throw ApiError(400, "An error occurred while validating the submitted data.",
                       {{"clientId", fieldError("validation_required", "Cannot be blank.")}});
      }
      std::vector<std::string> subs;
      // A missing or non-array value leaves the list empty, which clears the client's earlier
      // subscriptions.
      if (body.contains("subscriptions") && body["subscriptions"].is_array()) {
        for (const auto& s : body["subscriptions"]) {
          // Non-strings and empty strings are dropped before the limit is checked, so they do not
          // count towards the 1000.
          if (s.is_string() && !s.get<std::string>().empty()) subs.push_back(s.get<std::string>());
        }
      }
      if (subs.size() > kMaxSubscriptions) {
        throw ApiError(400, "An error occurred while validating the submitted data.",
                       {{"subscriptions", fieldError("validation_length_too_long",
                                                     "The length must be no more than 1000.")}});
      }
      for (const auto& s : subs) {
        // Counts bytes, not characters: a topic of 2500 bytes passes and one of 2501 is refused.
        if (s.size() > kMaxTopicLength) {
          throw ApiError(400, "An error occurred while validating the submitted data.",
                         {{"subscriptions", fieldError("validation_length_too_long",
                                                       "The length must be no more than 2500.")}});
        }
      }
      // Reached only after all checks, so a refused request leaves the existing subscriptions
      // unchanged.
      switch (ctx.hub.subscribe(clientId, ctx.authenticate(req), std::move(subs))) {
        case SubscribeResult::UnknownClient:
          throw ApiError(404, "Missing or invalid client id.");
        case SubscribeResult::AuthMismatch:
          throw ApiError(403, "The current and the previous request authorization don't match.");
        case SubscribeResult::Ok:
          res.status = 204;
          break;
      }
    });
  });
}

}  // namespace zephion::service

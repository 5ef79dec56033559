// The browser build's ServiceConnection: no network client there, so every call answers Retry and
// says why. The client checks kServiceClientBuilt and never starts a worker over it; this keeps the
// worker's code linkable in that build.
#if defined(__EMSCRIPTEN__)
#include "packages/game_services/service_connection.hpp"

namespace gamesvc {

namespace {
constexpr const char* kNoClient = "cannot be reached (this build has no network client)";
}  // namespace

struct ServiceConnection::Impl {};

ServiceConnection::ServiceConnection(const ServiceAddress&, std::string, ConnectionTimeouts) {}
ServiceConnection::~ServiceConnection() = default;

void ServiceConnection::stop() {}

CallOutcome ServiceConnection::registerPlayer(const std::string&, ServiceAccount&, std::string& why) {
    why = kNoClient;
    return CallOutcome::Retry;
}

ReportAnswer ServiceConnection::report(const ServiceAccount&, const std::string&, int64_t) {
    ReportAnswer a;
    a.why = kNoClient;
    return a;
}

BoardAnswer ServiceConnection::board(int, const std::string&) {
    BoardAnswer a;
    a.why = kNoClient;
    return a;
}

}  // namespace gamesvc
#endif

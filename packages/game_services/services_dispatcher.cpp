// The client's per-frame dispatch.
#include "packages/game_services/services_dispatcher.hpp"

#include "packages/game_services/play_games_client.hpp"

namespace gamesvc {

void GameServicesDispatcher::update() {
    if (PlayGamesPlatform* client = PlayGamesPlatform::Instance()) client->dispatch();
}

}  // namespace gamesvc

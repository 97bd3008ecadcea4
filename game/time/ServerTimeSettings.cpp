/*
 * Binds the settings' field names to the members that hold the server URL and timeout.
 */
#include "game/time/ServerTimeSettings.h"

namespace Game {

void ServerTimeSettings::Reflect(engine::TypeBuilder<ServerTimeSettings>& t) {
    t.Field("m_serverUrl", &ServerTimeSettings::m_serverUrl)
        .Field("m_timeoutSeconds", &ServerTimeSettings::m_timeoutSeconds);
}

}  // namespace Game

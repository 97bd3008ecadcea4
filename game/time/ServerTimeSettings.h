#pragma once
// Where the server clock asks for the time: content/resources/ServerTimeSettings.json, e.g.
//     {"type": "ServerTimeSettings", "fields": {"m_serverUrl": "https://config.example.com"}}
// Code can override it with ServerProtectedTime::SetServerUrl.
#include <string>

#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class ServerTimeSettings : public engine::Asset {
public:
    static constexpr const char* kResourcePath = "ServerTimeSettings";

    const std::string& serverUrl() const { return m_serverUrl; }
    float timeoutSeconds() const { return m_timeoutSeconds; }

    static void Reflect(engine::TypeBuilder<ServerTimeSettings>& t);

private:
    // Base URL of the configuration server; "/time_offset" is appended.
    std::string m_serverUrl;
    // Limit for connecting and for each wait for data; 0 or less takes the default.
    float m_timeoutSeconds = 0;
};

}  // namespace Game

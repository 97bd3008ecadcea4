#pragma once
// A random identifier of this installation, made once and kept in the preference store. The
// services need a device key; the desktop has no advertising identifier to offer.
#include <string>

namespace Brisk::Analytics {

class InstallationId {
public:
    static constexpr const char* kPreferenceKey = "Analytics_Installation_Id";

    // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", the same for the life of the installation.
    static std::string Get();
    // The same id as 32 lower-case hex digits.
    static std::string Hex();
    // A fresh random version-4 UUID.
    static std::string NewUuid();
};

}  // namespace Brisk::Analytics

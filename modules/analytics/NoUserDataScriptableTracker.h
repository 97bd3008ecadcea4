#pragma once
// The base of trackers that only send events.
#include "modules/analytics/AScriptableTrackerT.h"
#include "modules/analytics/EmptyUserData.h"

namespace Brisk::Analytics {

class NoUserDataScriptableTracker : public AScriptableTrackerT<EmptyUserData> {
public:
    static constexpr const char* kUserDataKey = "NO_USER_DATA";
    std::string_view userDataKey() const override { return kUserDataKey; }
    void Initialize() override {}
};

}  // namespace Brisk::Analytics

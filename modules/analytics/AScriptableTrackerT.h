#pragma once
// The generic tracker: its user data record is loaded on first use from the tracker's preference
// key, and it keeps a dictionary to reuse for its own events.
#include <memory>

#include "modules/analytics/AScriptableTracker.h"
#include "modules/analytics/UserDataLoader.h"

namespace Brisk::Analytics {

template <class TUserData>
class AScriptableTrackerT : public AScriptableTracker {
public:
    TUserData& userData() {
        if (!m_userData) m_userData = UserDataLoader::Load<TUserData>(userDataKey());
        return *m_userData;
    }
    AUserData& GetUserData() override { return userData(); }
    void Shutdown() override { m_userData.reset(); }

protected:
    AnalyticsData eventData;

private:
    std::unique_ptr<TUserData> m_userData;
};

}  // namespace Brisk::Analytics

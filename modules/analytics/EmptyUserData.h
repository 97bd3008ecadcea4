#pragma once
// The record of trackers that only send events: no fields, always valid, no user properties.
#include "modules/analytics/AUserData.h"

namespace Brisk::Analytics {

class EmptyUserData final : public AUserData {};

}  // namespace Brisk::Analytics

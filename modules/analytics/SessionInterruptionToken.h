#pragma once
// While a tracker holds an active token, application pauses are controlled interruptions (an ad,
// a store sheet) and do not pause or resume the analytics session.
namespace Brisk::Analytics {

struct SessionInterruptionToken {
    bool isActive = false;
};

}  // namespace Brisk::Analytics

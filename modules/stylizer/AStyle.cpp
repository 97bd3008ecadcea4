#include "modules/stylizer/AStyle.h"

namespace Brisk::Stylizer {

// Anchors the vtable in this library.
AStyle::~AStyle() = default;

}  // namespace Brisk::Stylizer

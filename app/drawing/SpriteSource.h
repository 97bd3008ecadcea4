#pragma once
// The interface's pictures by name, as the front-end loaded them (content/sprites/<name>.png).
#include <string>

#include "app/drawing/DrawList.h"

namespace App {

class SpriteSource {
public:
    virtual ~SpriteSource() = default;
    // The picture of that name, or null (a missing one is reported once by the source).
    virtual const DrawImage* FindImage(const std::string& name) = 0;
};

}  // namespace App

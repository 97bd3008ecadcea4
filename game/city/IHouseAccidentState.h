#pragma once
// Whether a house is on fire or burnt down. The burning logic of the fires implements it on the
// house cell's object; a cell without one has never had an accident.
#include "engine/core/Component.h"

namespace Game {

class IHouseAccidentState : public engine::Component {
public:
    virtual int fireLevel() const = 0;
    virtual bool isBurnt() const = 0;
};

}  // namespace Game

#pragma once
// Whether a house is on fire or burnt down. The burning logic of the fires implements it on the
// house cell's object; a cell without one has never had an accident.
//
// Nobody asks for it per frame: the house slot on the same object keeps it from this Awake on,
// and implementations call NotifyStateChanged() whenever fireLevel() or isBurnt() changes (the
// slot then learns of a state added after its own Awake too). An override of Awake calls this one.
#include "engine/core/Component.h"

namespace Game {

class IHouseAccidentState : public engine::Component {
public:
    virtual int fireLevel() const = 0;
    virtual bool isBurnt() const = 0;
    // Tells the house slot (and through it the house's visual) that the state changed.
    void NotifyStateChanged();

protected:
    void Awake() override;
};

}  // namespace Game

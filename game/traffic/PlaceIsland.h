#pragma once
// The road island of one place (a house, a car at rest), kept until the place moves or the roads
// are labelled again: the nearest-road search behind it walks every segment.
#include "engine/core/Math.h"

namespace Game {

class RoadIslands;

class PlaceIsland {
public:
    int Of(const RoadIslands& islands, const engine::Vec3& position);

private:
    engine::Vec3 m_position{0};
    int m_version = 0;  // the labelling it was found in; 0 is none
    int m_island = -1;
};

}  // namespace Game

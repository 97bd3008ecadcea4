#pragma once
// The label of a population requirement: the white population icon and the threshold.
#include <string>

namespace Game {

class PopulationConfig;

class MilestoneLabel {
public:
    MilestoneLabel() = delete;
    // The threshold of milestone `milestoneNumber` (1-based); a number past the table gives the last
    // threshold, one below 1 the first. 0 (logged) without a table or milestones.
    static int Threshold(const PopulationConfig* config, int milestoneNumber);
    // "<sprite name="PopulationWhite"> " and the formatted threshold.
    static std::string RequirementText(const PopulationConfig* config, int milestoneNumber);
    // What a tap on a locked slot answers: the population it opens at and the population now,
    // "Opens at <sprite name="PopulationWhite"> 350 (now 120)".
    static std::string LockedSlotText(const PopulationConfig* config, int milestoneNumber,
                                      int currentPopulation);
};

}  // namespace Game

#pragma once
// Prices and income of buildings, in single precision. Bad tables never yield infinite or NaN
// amounts: a cost that cannot be computed is the largest float (never affordable), an income 0.
namespace Game {

class BuildingsEvolutionConfig;
struct SlotProgress;

class BuildingsConfigExtensionsCurrency {
public:
    BuildingsConfigExtensionsCurrency() = delete;

    // The price of a new building that will get sequence number `sequenceId` (clipped to the cost cap).
    static float GetInitialBuildingCost(const BuildingsEvolutionConfig& evolutionConfig, int sequenceId);
    // Money per second of one building; the caller clips the sequence number.
    static float GetMoneyIncome(const BuildingsEvolutionConfig& evolutionConfig, int sequenceId,
                                int powerLevel);
    // The level part of the upgrade price; callers pass max(level, 1).
    static float LevelCostMultiplier(const BuildingsEvolutionConfig& evolutionConfig, int currentPowerLevel);
    // The price of raising a building from currentPowerLevel by one.
    static float GetNextLevelUpgradeCost(const BuildingsEvolutionConfig& evolutionConfig, int sequenceNumber,
                                         int currentPowerLevel);
    // As above with the slot's sequence clipped to the cost cap and the slot's power level.
    static float GetNextLevelUpgradeCost(const BuildingsEvolutionConfig& evolutionConfig,
                                         const SlotProgress& slotProgress);

    // b raised to the int n converted to float.
    static float Pow(float base, int exponent);
};

}  // namespace Game

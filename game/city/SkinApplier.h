#pragma once
// The city's looks (skins). An applier holds one value per skin and shows the current one: when it
// is enabled (the saved PlayerProgress.skinIndex) and on every OnSkinSwitch.
//
// Appliers also serve the switch request: the V key (or the debug pages) sets
// OnSkinSwitch::shouldSwitchSkin, and the first applier to reach LateUpdate in that frame toggles the
// saved index, commits it and posts OnSkinSwitch; the others find the flag cleared. With no applier
// the request waits until one appears.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class ISubscription;

class SkinApplierBase : public engine::Component {
public:
    static constexpr int TotalSkinsCount = 2;

    ~SkinApplierBase() override;

    // Shows skin i; skin 0 when i is outside this applier's skins (so -1, never chosen, shows skin 0).
    virtual void ApplySkinIndex(int skinIndex) = 0;
    virtual int SkinCount() const = 0;

    // The saved index (-1 when never chosen). A value outside [-1, TotalSkinsCount) is logged and
    // read as 0. Without a storage, the index of this session's unsaved switches.
    static int CurrentSkinIndex();
    // The index a toggle from `skinIndex` gives: the skin after the one shown, wrapping around.
    static int NextSkinIndex(int skinIndex);

protected:
    SkinApplierBase();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    // "'Name'" for log lines.
    std::string_view ownerName() const;

private:
    // Toggles, saves and announces the skin; the body of a served switch request.
    static void SwitchSkin();

    std::shared_ptr<ISubscription> m_subscription;
};

template <class T>
class SkinApplier : public SkinApplierBase {
public:
    const std::vector<T>& skins() const { return m_skins; }
    // Takes effect at the next apply.
    void SetSkins(std::vector<T> skins) { m_skins = std::move(skins); }

    void ApplySkinIndex(int skinIndex) final {
        if (m_skins.empty()) return;
        const bool inRange = skinIndex >= 0 && skinIndex < static_cast<int>(m_skins.size());
        ApplySkin(m_skins[inRange ? static_cast<size_t>(skinIndex) : 0]);
    }
    int SkinCount() const final { return static_cast<int>(m_skins.size()); }

    static void Reflect(engine::TypeBuilder<SkinApplier>& t) { t.Field("m_skins", &SkinApplier::m_skins); }

protected:
    virtual void ApplySkin(const T& skin) = 0;

private:
    std::vector<T> m_skins;
};

}  // namespace Game

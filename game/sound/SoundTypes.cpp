/*
 * Binds the names used in content files to the sound classes. The strings are part of the content
 * format: SoundSettings.json gives its type as "SoundSettings", so renaming one here breaks files
 * that use it.
 */
#include "game/sound/SoundTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/sound/ButtonSound.h"
#include "game/sound/SoundManager.h"
#include "game/sound/SoundOnEnable.h"
#include "game/sound/SoundSettings.h"
#include "game/sound/SoundToggle.h"

namespace Game {

void RegisterSoundTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterAsset<SoundSettings>("SoundSettings");
    TypeRegistry::RegisterComponent<SoundManager>("SoundManager");
    TypeRegistry::RegisterComponent<ButtonSound>("ButtonSound");
    TypeRegistry::RegisterComponent<SoundOnEnable>("SoundOnEnable");
    TypeRegistry::RegisterComponent<SoundToggle>("SoundToggle");
}

}  // namespace Game

#include "engine/EngineTypes.h"

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/CameraRig.h"
#include "engine/Graphic.h"
#include "engine/Light.h"
#include "engine/LineRenderer.h"
#include "engine/MeshShape.h"
#include "engine/ParticleEmitter.h"
#include "engine/TypeRegistry.h"

namespace engine {

void RegisterEngineTypes() {
    // Registering replaces an entry of the same name, so a second call changes nothing.
    TypeRegistry::RegisterComponent<Camera>("Camera");
    TypeRegistry::RegisterComponent<CameraRig>("CameraRig");
    TypeRegistry::RegisterComponent<MeshShape>("MeshShape");
    TypeRegistry::RegisterComponent<LineRenderer>("LineRenderer");
    TypeRegistry::RegisterComponent<ParticleEmitter>("ParticleEmitter");
    TypeRegistry::RegisterComponent<Light>("Light");
    TypeRegistry::RegisterComponent<AudioSource>("AudioSource");
    TypeRegistry::RegisterComponent<Graphic>("Graphic");
    TypeRegistry::RegisterComponent<Button>("Button");
}

}  // namespace engine

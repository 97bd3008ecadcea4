/*
 * Enters the engine's component classes in TypeRegistry, each under a string equal to its class
 * name. The headers above the function supply the classes that the RegisterComponent calls take as
 * template arguments. Nothing here runs by itself: the entries are made when RegisterEngineTypes
 * is called, so that call has to come before any code that relies on them.
 */
#include "engine/EngineTypes.h"

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/CameraRig.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/Dropdown.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/Image.h"
#include "engine/LayoutElement.h"
#include "engine/Light.h"
#include "engine/LineRenderer.h"
#include "engine/MeshShape.h"
#include "engine/ParticleEmitter.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/TypeRegistry.h"
#include "engine/VerticalLayoutGroup.h"

namespace engine {

// A new component class needs both its header included above and a line here. Its string must
// differ from the others, since a second class under the same name would take over the first one's
// entry.
void RegisterEngineTypes() {
    // Registering replaces an entry of the same name, so a second call changes nothing.
    TypeRegistry::RegisterComponent<Camera>("Camera");
    TypeRegistry::RegisterComponent<CameraRig>("CameraRig");
    TypeRegistry::RegisterComponent<MeshShape>("MeshShape");
    TypeRegistry::RegisterComponent<LineRenderer>("LineRenderer");
    TypeRegistry::RegisterComponent<ParticleEmitter>("ParticleEmitter");
    TypeRegistry::RegisterComponent<Light>("Light");
    TypeRegistry::RegisterComponent<AudioSource>("AudioSource");
    // Graphic is a base class but is registered in its own right too, with its colour and raycast
    // flag as reflected fields.
    TypeRegistry::RegisterComponent<Graphic>("Graphic");
    TypeRegistry::RegisterComponent<Button>("Button");
    TypeRegistry::RegisterComponent<RectTransform>("RectTransform");
    TypeRegistry::RegisterComponent<Canvas>("Canvas");
    TypeRegistry::RegisterComponent<CanvasScaler>("CanvasScaler");
    TypeRegistry::RegisterComponent<CanvasGroup>("CanvasGroup");
    TypeRegistry::RegisterComponent<Image>("Image");
    TypeRegistry::RegisterComponent<Text>("Text");
    TypeRegistry::RegisterComponent<Toggle>("Toggle");
    TypeRegistry::RegisterComponent<Slider>("Slider");
    TypeRegistry::RegisterComponent<Dropdown>("Dropdown");
    TypeRegistry::RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    TypeRegistry::RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    TypeRegistry::RegisterComponent<LayoutElement>("LayoutElement");
    TypeRegistry::RegisterComponent<EventSystem>("EventSystem");
}

}  // namespace engine

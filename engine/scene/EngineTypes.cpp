/*
 * Pairs the engine's world, UI and debug component classes with the names data uses for them, all
 * through TypeRegistry. Events depend on the result: Event::Invoke asks the registry for a live
 * component's entry, compares the entry's name with the one in the call and takes the method from
 * it. Registration therefore has to come before the first such lookup. A call aimed straight at a
 * component whose class has no entry is logged as an error and not run.
 */
#include "engine/scene/EngineTypes.h"

#include "engine/debug/FrameRateMonitor.h"
#include "engine/debug/LogConsole.h"
#include "engine/debug/LogConsoleScroller.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/world/AudioSource.h"
#include "engine/world/Camera.h"
#include "engine/world/CameraRig.h"
#include "engine/world/Light.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/MeshShape.h"
#include "engine/world/ParticleEmitter.h"

namespace engine {

// The list is written by hand, so a new engine component needs its header included above and a
// line here.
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
    // Data is matched against the string, letter case included: an event call with "component":
    // "Button" finds this entry, "button" does not. The class can be renamed while the string
    // stays, but a changed string stops existing data from matching.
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
    TypeRegistry::RegisterComponent<LogConsole>("LogConsole");
    TypeRegistry::RegisterComponent<LogConsoleScroller>("LogConsoleScroller");
    TypeRegistry::RegisterComponent<FrameRateMonitor>("FrameRateMonitor");
}

}  // namespace engine

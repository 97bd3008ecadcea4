/*
 * Turns the screen's unsafe edges into four insets and leaves a derived class to apply them. Awake
 * replaces unusable margins and looks up the root canvas; OnEnable then subscribes to that
 * canvas's detector, prepares the rectangle and lays it out once. Later, a detector event or
 * SetSide only sets m_isDirty, and LateUpdate does the work, first looking for a canvas again if
 * the known one is gone or disabled. UpdateLayout computes m_offset before UpdateAnchors reads it,
 * so those two steps must keep their order.
 */
#include "modules/safe_area/ASafeArea.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "modules/safe_area/CanvasChangeDetector.h"
#include "modules/safe_area/Utils.h"

namespace Brisk::SafeArea {
namespace {

const char* SideName(ASafeArea::Side side) {
    switch (side) {
        case ASafeArea::Side::Left:
            return "left";
        case ASafeArea::Side::Right:
            return "right";
        case ASafeArea::Side::Bottom:
            return "bottom";
        case ASafeArea::Side::Top:
            return "top";
    }
    return "?";
}

// CalculateOffsets pairs these by index with its insets array, and its results with the left,
// right, bottom, top members of SafeAreaOffsets, so the orders must change together.
constexpr ASafeArea::Side kSides[] = {ASafeArea::Side::Left, ASafeArea::Side::Right, ASafeArea::Side::Bottom,
                                      ASafeArea::Side::Top};

// A margin from data or code that is negative or not a number would pull content into the cut-out.
float CheckedMargin(const engine::GameObject& object, ASafeArea::Side side, const char* kind, float value) {
    // The comparison already fails for NaN and negative values; isfinite is needed for positive
    // infinity, which would pass it.
    if (std::isfinite(value) && value >= 0) return value;
    engine::Log::Warning(fmt::format("[SafeArea] '{}': {} {} margin {} must be a finite value >= 0; using 0",
                                     object.name(), SideName(side), kind, value));
    return 0.0f;
}

}  // namespace

// Values filled in through these fields bypass SetSide, which is why Awake runs CheckMargins over
// them.
void ASafeArea::Reflect(engine::TypeBuilder<ASafeArea>& t) {
    t.Field("m_hasLeftSafeArea", &ASafeArea::m_hasLeftSafeArea)
        .Field("m_minLeftMargin", &ASafeArea::m_minLeftMargin)
        .Field("m_addLeftMargin", &ASafeArea::m_addLeftMargin)
        .Field("m_hasRightSafeArea", &ASafeArea::m_hasRightSafeArea)
        .Field("m_minRightMargin", &ASafeArea::m_minRightMargin)
        .Field("m_addRightMargin", &ASafeArea::m_addRightMargin)
        .Field("m_hasBottomSafeArea", &ASafeArea::m_hasBottomSafeArea)
        .Field("m_minBottomMargin", &ASafeArea::m_minBottomMargin)
        .Field("m_addBottomMargin", &ASafeArea::m_addBottomMargin)
        .Field("m_hasTopSafeArea", &ASafeArea::m_hasTopSafeArea)
        .Field("m_minTopMargin", &ASafeArea::m_minTopMargin)
        .Field("m_addTopMargin", &ASafeArea::m_addTopMargin)
        .Method("SetDirty", &ASafeArea::SetDirty);
}

// Returns a reference so that one switch serves both the getter, which copies the value, and
// Fields, which needs its address. Top breaks out to the final return, so no path ends without a
// field.
const bool& ASafeArea::HasField(Side side) const {
    switch (side) {
        case Side::Left:
            return m_hasLeftSafeArea;
        case Side::Right:
            return m_hasRightSafeArea;
        case Side::Bottom:
            return m_hasBottomSafeArea;
        case Side::Top:
            break;
    }
    return m_hasTopSafeArea;
}
const float& ASafeArea::MinField(Side side) const {
    switch (side) {
        case Side::Left:
            return m_minLeftMargin;
        case Side::Right:
            return m_minRightMargin;
        case Side::Bottom:
            return m_minBottomMargin;
        case Side::Top:
            break;
    }
    return m_minTopMargin;
}
const float& ASafeArea::AddField(Side side) const {
    switch (side) {
        case Side::Left:
            return m_addLeftMargin;
        case Side::Right:
            return m_addRightMargin;
        case Side::Bottom:
            return m_addBottomMargin;
        case Side::Top:
            break;
    }
    return m_addTopMargin;
}

// The selectors are const so the getters can use them; the const can be cast away because Fields
// is itself non-const and the members are not declared const.
ASafeArea::SideFields ASafeArea::Fields(Side side) {
    return {const_cast<bool*>(&HasField(side)), const_cast<float*>(&MinField(side)),
            const_cast<float*>(&AddField(side))};
}

bool ASafeArea::hasSafeArea(Side side) const {
    return HasField(side);
}
float ASafeArea::minMargin(Side side) const {
    return MinField(side);
}
float ASafeArea::addMargin(Side side) const {
    return AddField(side);
}

// Both margins are checked before they are stored; the rectangle itself moves at the next
// LateUpdate, not inside this call.
void ASafeArea::SetSide(Side side, bool hasSafeArea, float minMargin, float addMargin) {
    const SideFields f = Fields(side);
    *f.has = hasSafeArea;
    *f.min = CheckedMargin(gameObject(), side, "minimum", minMargin);
    *f.add = CheckedMargin(gameObject(), side, "extra", addMargin);
    SetDirty();
}

void ASafeArea::CheckMargins() {
    for (Side side : kSides) {
        const SideFields f = Fields(side);
        *f.min = CheckedMargin(gameObject(), side, "minimum", *f.min);
        *f.add = CheckedMargin(gameObject(), side, "extra", *f.add);
    }
}

engine::Canvas* ASafeArea::rootCanvas() const {
    return m_rootCanvas.Get();
}

CanvasChangeDetector* ASafeArea::changeDetector() const {
    return m_changeDetector.Get();
}

engine::RectTransform& ASafeArea::rectTransform() {
    engine::RectTransform* rect = m_rectTransform.Get();
    if (!rect) {
        rect = &engine::RectTransform::Require(gameObject());
        m_rectTransform = rect;
    }
    return *rect;
}

// With no canvas the detector reference is cleared too and nothing is marked dirty: LateUpdate
// repeats this search while there is no canvas, and marking each time would force a layout per
// frame.
void ASafeArea::FindRootCanvas() {
    engine::Canvas* canvas = rectTransform().rootCanvas();
    m_rootCanvas = canvas;
    m_changeDetector = canvas ? &CanvasChangeDetector::GetDetector(*canvas) : nullptr;
    if (canvas) SetDirty();
}

void ASafeArea::Subscribe() {
    CanvasChangeDetector* detector = m_changeDetector.Get();
    // OnEnable can run again while still subscribed; this keeps the same detector from getting a
    // second listener.
    if (!detector || m_subscribedTo == detector) return;
    Unsubscribe();
    // The listener captures this, so it must be removed before the component goes away; OnDisable
    // does that through the stored id.
    m_listenerId = detector->OnChanged.AddListener([this] { SetDirty(); });
    m_subscribedTo = detector;
}

void ASafeArea::Unsubscribe() {
    // Uses m_subscribedTo rather than m_changeDetector, since FindRootCanvas may already have
    // pointed the latter at another canvas while the id belongs to the old one.
    if (CanvasChangeDetector* detector = m_subscribedTo.Get())
        detector->OnChanged.RemoveListener(m_listenerId);
    m_subscribedTo.Reset();
    m_listenerId = 0;
}

void ASafeArea::Awake() {
    CheckMargins();
    rectTransform();
    FindRootCanvas();
}

void ASafeArea::OnEnable() {
    // Without a canvas the steps below still run, and the offsets are then computed as if the
    // canvas had scale and scale factor 1.
    if (m_rootCanvas.Get()) Subscribe();
    Prepare();
    UpdateLayoutTracker();
    UpdateLayout();
}

void ASafeArea::OnDisable() {
    Unsubscribe();
    // At teardown the rectangle may already be gone; never add one to a dying object.
    if (engine::RectTransform* rect = m_rectTransform.Get()) rect->ClearDriven(this);
}

void ASafeArea::LateUpdate() {
    // A canvas that went away (destroyed or disabled) counts as none: look again, as for an object
    // created outside a canvas and moved into one later.
    engine::Canvas* canvas = m_rootCanvas.Get();
    if (!canvas || !canvas->enabled() || !m_changeDetector.Get()) {
        // Dropped before the search, so that no listener stays on the old detector when no new
        // canvas is found. When one is found, OnEnable repeats the whole sequence: subscribe,
        // prepare, track, lay out.
        Unsubscribe();
        FindRootCanvas();
        if (m_rootCanvas.Get()) OnEnable();
    }
    // However many SetDirty calls came in since the last pass, they collapse into one layout here.
    if (m_isDirty) {
        UpdateLayout();
        m_isDirty = false;
    }
}

void ASafeArea::UpdateLayout() {
    if (!isActiveAndEnabled()) return;
    CalculateOffsets();
    UpdateAnchors();
}

void ASafeArea::CalculateOffsets() {
    const SafeAreaOffsets scaled = Utils::GetScaledSafeAreaOffsets(m_rootCanvas.Get(), transform());
    const float insets[] = {scaled.left, scaled.right, scaled.bottom, scaled.top};
    float result[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const SideFields f = Fields(kSides[i]);
        // The larger of inset and minimum, plus the extra: with minimum 20 and extra 10, an inset
        // of 44 gives 54 and an inset of 0 gives 30. A side that is switched off stays 0 whatever
        // its margins. The inset must be the first argument of max: a NaN there is passed on for
        // IsValid to catch, while as the second argument it would be hidden by the minimum.
        if (*f.has) result[i] = *f.add + std::max(insets[i], *f.min);
    }
    const SafeAreaOffsets next{result[0], result[1], result[2], result[3]};
    // On a NaN the last good offsets stay in m_offset, and UpdateLayout goes on to apply those
    // again.
    if (!next.IsValid()) {
        engine::Log::Warning(fmt::format(
            "[SafeArea] '{}': offsets {} are not numbers (safe area {} {} {} {}); "
            "keeping {}",
            gameObject().name(), next.ToString(), engine::Screen::safeArea().x, engine::Screen::safeArea().y,
            engine::Screen::safeArea().width, engine::Screen::safeArea().height, m_offset.ToString()));
        return;
    }
    m_offset = next;
}

}  // namespace Brisk::SafeArea

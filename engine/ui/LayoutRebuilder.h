#pragma once
// Runs layout passes: at once for one rect, or for everything marked since the last pass. The
// front-end calls RebuildPending() before it draws; hit tests call it before they look.
namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    // Lays out the rect's layout group (if any) and every layout group below it, parents first.
    static void ForceRebuild(RectTransform& rect);
    // Marks the layout groups that this rect's change affects: its own, its parent's, and up
    // through every enclosing group whose size depends on it.
    static void MarkForRebuild(RectTransform& rect);
    // Lays out every marked group, outermost first.
    static void RebuildPending();
    // True while a pass runs (writes made by the pass do not mark anything).
    static bool inPass();

    // Marks the writes made while it lives as part of a pass.
    struct PassScope {
        PassScope();
        ~PassScope();
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;
    };
};

}  // namespace engine

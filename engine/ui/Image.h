#pragma once
// A sprite (by name, content/sprites/<name>.png) drawn in its rect, optionally filled in part.
#include <string>

#include "engine/scene/EnumNames.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    // Empty means a plain rectangle of the colour.
    const std::string& sprite() const { return m_sprite; }
    // A name that could leave the sprites folder (.., absolute, backslash, colon) is refused with a
    // log line and the sprite is cleared.
    void SetSprite(std::string name);
    // Whether a name is safe to look up under content/sprites.
    static bool IsValidSpriteName(const std::string& name);

    Type type() const { return m_type; }
    void SetType(Type type) { m_type = type; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    // 0..1, clamped; non-finite values are refused with a log line.
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);
    // Edge or corner the fill starts from (Unity's numbering: 0 = left/bottom/first corner).
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
    bool preserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool value) { m_preserveAspect = value; }

    static void Reflect(TypeBuilder<Image>& t);

protected:
    void Awake() override;

private:
    std::string m_sprite;
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
};

template <>
struct EnumNames<Image::Type> {
    static constexpr EnumName kNames[] = {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}};
};
template <>
struct EnumNames<Image::FillMethod> {
    static constexpr EnumName kNames[] = {
        {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}};
};

}  // namespace engine

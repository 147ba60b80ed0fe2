#pragma once

#include "Node.h"

namespace engine {

enum class LightType { DIRECTIONAL = 0, POINT = 1, SPOT = 2, AMBIENT = 3 };

// Bits that a light carries; a lit node uses the lights whose flag is in its light mask.
enum class LightFlag : unsigned int {
    LIGHT0 = 1,
    LIGHT1 = 1 << 1,
    LIGHT2 = 1 << 2,
    LIGHT3 = 1 << 3,
};

// A light node: colour (the node colour), intensity, enabled flag and light flag. The renderer collects
// the enabled lights of the visible tree before each frame.
class BaseLight : public Node {
public:
    virtual LightType getLightType() const = 0;
    float getIntensity() const { return _intensity; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    LightFlag getLightFlag() const { return _lightFlag; }

private:
    float _intensity = 1.0f;
    bool _enabled = true;
    LightFlag _lightFlag = LightFlag::LIGHT0;
};

class AmbientLight : public BaseLight {
public:
    static AmbientLight* create(const Color3B& color);
    LightType getLightType() const override { return LightType::AMBIENT; }
};

// Light from a direction, in the node's space.
class DirectionLight : public BaseLight {
public:
    static DirectionLight* create(const Vec3& direction, const Color3B& color);
    LightType getLightType() const override { return LightType::DIRECTIONAL; }
    const Vec3& getDirection() const { return _direction; }
    Vec3 getDirectionInWorld() const;

private:
    Vec3 _direction{0.0f, 0.0f, -1.0f};
};

// Light from the node's position, fading to nothing at its range.
class PointLight : public BaseLight {
public:
    static PointLight* create(const Vec3& position, const Color3B& color, float range);
    LightType getLightType() const override { return LightType::POINT; }
    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }

protected:
    float _range = 0.0f;
};

// Cone of light from the node's position along a direction; angles in radians.
class SpotLight : public BaseLight {
public:
    static SpotLight* create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range);
    LightType getLightType() const override { return LightType::SPOT; }
    const Vec3& getDirection() const { return _direction; }
    Vec3 getDirectionInWorld() const;
    float getRange() const { return _range; }
    float getInnerAngle() const { return _innerAngle; }
    float getOuterAngle() const { return _outerAngle; }

private:
    Vec3 _direction{0.0f, 0.0f, -1.0f};
    float _innerAngle = 0.0f;
    float _outerAngle = 0.0f;
    float _range = 0.0f;
};

} // namespace engine

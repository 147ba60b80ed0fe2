/*
 * Factories for the four light kinds: each one sets its own fields, then sets the colour and
 * autoreleases through one shared helper. Directional and spot lights store their direction in
 * node space and turn it into a world direction on request, through the node's full transform.
 */
#include "Light.h"

namespace engine {

namespace {

// The shared ending of every create: sets the node colour, then hands the light to autorelease.
template <typename T>
T* autoreleased(T* light, const Color3B& color)
{
    light->setColor(color);
    light->autorelease();
    return light;
}

// transformVector leaves out translation, so only the rotation and scale of the node and its
// ancestors turn the direction. The result is normalised: a parent scaled by 2 turns (0,0,-1) into
// (0,0,-2), which comes back as (0,0,-1).
Vec3 toWorld(const Node& node, const Vec3& direction)
{
    Vec3 world;
    node.getNodeToWorldTransform().transformVector(direction, &world);
    return world.getNormalized();
}

} // namespace

AmbientLight* AmbientLight::create(const Color3B& color) { return autoreleased(new AmbientLight(), color); }

DirectionLight* DirectionLight::create(const Vec3& direction, const Color3B& color)
{
    auto* light = new DirectionLight();
    light->_direction = direction;
    return autoreleased(light, color);
}

Vec3 DirectionLight::getDirectionInWorld() const { return toWorld(*this, _direction); }

// The position becomes the node position, and the range is stored exactly as given.
PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range)
{
    auto* light = new PointLight();
    light->setPosition3D(position);
    light->_range = range;
    return autoreleased(light, color);
}

SpotLight* SpotLight::create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range)
{
    auto* light = new SpotLight();
    light->setPosition3D(position);
    light->_direction = direction;
    light->_innerAngle = innerAngle;
    light->_outerAngle = outerAngle;
    light->_range = range;
    return autoreleased(light, color);
}

Vec3 SpotLight::getDirectionInWorld() const { return toWorld(*this, _direction); }

} // namespace engine

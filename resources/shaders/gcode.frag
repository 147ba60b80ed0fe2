#version 330
// The vertex colour lit by an ambient, a directional, a point and a spot light.
in vec3 v_normal;
in vec3 v_eyePosition;
in vec4 v_color;

uniform vec3 u_AmbientLightSourceColor;
uniform vec3 u_DirLightSourceColor;
uniform vec3 u_DirLightSourceDirection;
uniform vec3 u_PointLightSourceColor;
uniform vec3 u_PointLightSourcePosition;
uniform float u_PointLightSourceRangeInverse;
uniform vec3 u_SpotLightSourceColor;
uniform vec3 u_SpotLightSourcePosition;
uniform vec3 u_SpotLightSourceDirection;
uniform float u_SpotLightSourceRangeInverse;
uniform float u_SpotLightSourceInnerAngleCos;
uniform float u_SpotLightSourceOuterAngleCos;

out vec4 fragColor;

void main()
{
    vec3 normal = normalize(v_normal);
    if (dot(normal, -v_eyePosition) < 0.0)
        normal = -normal;
    vec3 light = u_AmbientLightSourceColor;
    light += u_DirLightSourceColor * max(dot(normal, -normalize(u_DirLightSourceDirection)), 0.0);

    vec3 toPoint = u_PointLightSourcePosition - v_eyePosition;
    float pointFade = clamp(1.0 - length(toPoint) * u_PointLightSourceRangeInverse, 0.0, 1.0);
    light += u_PointLightSourceColor * max(dot(normal, normalize(toPoint)), 0.0) * pointFade;

    vec3 toSpot = u_SpotLightSourcePosition - v_eyePosition;
    float spotFade = clamp(1.0 - length(toSpot) * u_SpotLightSourceRangeInverse, 0.0, 1.0);
    float spotCos = dot(normalize(-toSpot), normalize(u_SpotLightSourceDirection));
    float cone = smoothstep(u_SpotLightSourceOuterAngleCos, u_SpotLightSourceInnerAngleCos, spotCos);
    light += u_SpotLightSourceColor * max(dot(normal, normalize(toSpot)), 0.0) * spotFade * cone;

    fragColor = vec4(v_color.rgb * min(light, vec3(1.0)), v_color.a);
}

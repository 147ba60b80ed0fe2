#version 330
// Inverted hull of a selected letter: the vertex moves along its projected normal by OutlineWidth
// (units of normalised device coordinates, scaled by w so the width stays constant on screen).
in vec4 a_position;
in vec3 a_normal;
uniform mat4 CC_MVPMatrix;
uniform float OutlineWidth;

void main()
{
    vec4 position = CC_MVPMatrix * a_position;
    vec4 normal = CC_MVPMatrix * vec4(a_normal, 0.0);
    float length2 = dot(normal.xy, normal.xy);
    if (length2 > 0.0)
        position.xy += normal.xy * inversesqrt(length2) * OutlineWidth * position.w;
    gl_Position = position;
}

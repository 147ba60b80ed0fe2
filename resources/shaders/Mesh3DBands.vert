#version 330
// Lit letter bodies coloured in height bands.
in vec4 a_position;
in vec3 a_normal;
uniform mat4 CC_MVPMatrix;
uniform mat4 CC_MVMatrix;
uniform mat3 CC_NormalMatrix;
uniform vec4 u_zRange;
out vec3 v_normal;
out vec3 v_eyePosition;
out float v_heightFraction;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_eyePosition = (CC_MVMatrix * a_position).xyz;
    v_normal = CC_NormalMatrix * a_normal;
    float height = u_zRange.y - u_zRange.x;
    v_heightFraction = height > 0.0 ? (a_position.z - u_zRange.x) / height : 0.0;
}

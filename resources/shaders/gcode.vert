#version 330
// The flat boxes of a G-code preview layer: position, normal and colour per vertex.
in vec4 a_position;
in vec3 a_normal;
in vec4 a_color;
uniform mat4 CC_MVPMatrix;
uniform mat4 CC_MVMatrix;
uniform mat3 CC_NormalMatrix;
out vec3 v_normal;
out vec3 v_eyePosition;
out vec4 v_color;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_eyePosition = (CC_MVMatrix * a_position).xyz;
    v_normal = CC_NormalMatrix * a_normal;
    v_color = a_color;
}

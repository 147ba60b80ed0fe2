#version 330
// Coloured vertices of the line and triangle draw nodes.
in vec4 a_position;
in vec4 a_color;
uniform mat4 CC_MVPMatrix;
out vec4 v_color;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_color = a_color;
}

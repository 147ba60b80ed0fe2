#version 330
// Textured quads: billboards, 3D labels and render-texture images.
in vec4 a_position;
in vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
out vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}

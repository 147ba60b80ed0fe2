#version 330
in vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec4 u_color;
out vec4 fragColor;

void main()
{
    fragColor = texture(CC_Texture0, v_texCoord) * u_color;
}

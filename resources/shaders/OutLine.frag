#version 330
uniform vec3 OutLineColor;
uniform vec4 u_color;
out vec4 fragColor;

void main()
{
    fragColor = vec4(OutLineColor, u_color.a);
}

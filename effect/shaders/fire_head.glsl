#version 410 core
//#include common
in vec2 vUV;
out vec4 fragColor;

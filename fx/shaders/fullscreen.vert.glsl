#version 410 core
// One triangle covering the viewport, made from the vertex index alone: no buffers needed.
out vec2 vUV;

void main()
{
	vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
	vUV = p;
	gl_Position = vec4(2.0 * p.x - 1.0, 2.0 * p.y - 1.0, 0.0, 1.0);
}

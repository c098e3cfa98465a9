
uniform sampler3D uNoise;  // 48^3 noise volume, unit 0
uniform float uAspect;     // output width / height
uniform float uTime;       // animation clock, seconds scaled by Speed
uniform int uShape;        // 0 skull, 1 head, 2 orb
uniform mat3 uRot;         // view space -> head-local space
uniform float uSize;       // one head unit as a fraction of the buffer height
uniform vec2 uPos;         // head-local origin on screen, in vUV units
uniform float uIntensity;  // emission gain
uniform float uLength;     // flame trail length, head units
uniform vec3 uWind;        // unit wind direction, head-local
uniform float uTurb;       // turbulence
uniform float uDetail;     // surface noise frequency
uniform float uSmoke;      // how much the trail hides behind it
uniform float uBone;       // bone visibility
uniform float uLevel;      // audio and beat level
uniform int uSteps;        // march budget
uniform int uPalette;      // 0..6
uniform float uPx;         // one buffer pixel in head units
uniform float uTiltRad;    // tilt, radians

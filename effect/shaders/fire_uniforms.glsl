
uniform sampler3D uNoise;  // 48^3 noise volume, unit 0
uniform float uAspect;     // output width / height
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
uniform float uFireLevel;  // how hard the fire burns: 0.55 quiet, up to 1.9 with audio and beat
uniform int uSteps;        // march budget
uniform int uPalette;      // 0..6
uniform float uPx;         // one buffer pixel in head units
uniform vec3 uNeckHang;    // screen-down in head-local space: the neck hangs this way

// Where each animated noise lookup has moved to: the patterns rise along head-local y and drift
// downwind, each at its own rate. Worked out on the CPU and kept within one period of the
// lookup, so they never grow large enough to lose precision.
uniform vec3 uSurfaceDrift;   // fire surface (three octaves)
uniform vec3 uTongueDrift;    // flame tongues (three octaves)
uniform vec3 uBillowDrift;    // trail billows (three octaves)
uniform vec3 uSwirlDrift;     // large temperature swirls (three octaves)
uniform vec3 uWarpDrift;      // slow fold warp (one octave)
uniform vec3 uStreakDrift;    // rising temperature streaks (one octave)
uniform vec3 uRippleDrift;    // wind ripples (one octave)
uniform float uTrailWander;   // trail sources' wander, on every axis
uniform float uHueShift;      // Rainbow hue turn, in turns

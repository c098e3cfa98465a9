# The GLSL chunks every program shares, run on the real driver.
emberlich_test(CommonChunkTest GL LIBS glsl_rig)
emberlich_test(SnoiseChunkTest GL LIBS glsl_rig)

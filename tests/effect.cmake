# The effect in-process: its pure frame set-up and clocks, then its GL resources and frames on the
# real driver.
emberlich_test(FrameSetupTest LIBS emberlich_core)
emberlich_test(FlameClockTest LIBS emberlich_core)
emberlich_test(EffectResourcesTest GL LIBS emberlich_core)
emberlich_test(EffectUniformsTest GL LIBS emberlich_core)
emberlich_test(EffectUniformCacheTest GL LIBS emberlich_core)

# The GL wrappers a frame draws with (Texture, RenderTarget, DrawState, Uniform), on the real driver.
emberlich_test(TextureTest GL)
emberlich_test(RenderTargetTest GL)
emberlich_test(DrawStateTest GL)
emberlich_test(UniformTest GL)

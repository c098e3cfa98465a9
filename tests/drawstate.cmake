# The GL wrappers a frame draws with (Texture, RenderTarget, DrawState), on the real driver.
emberlich_test(TextureTest GL)
emberlich_test(RenderTargetTest GL)
emberlich_test(DrawStateTest GL)

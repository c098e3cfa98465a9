# The flame palettes, the temperature field and the composite program on the real driver.
emberlich_test(PaletteTest GL LIBS glsl_rig flame_shader_pieces emberlich_core)
emberlich_test(TempTest GL LIBS glsl_rig flame_shader_pieces emberlich_core)
emberlich_test(CompositeTest GL LIBS glsl_rig flame_shader_pieces)

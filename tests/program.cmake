# The effect's two programs as the plugin embeds them, and the flame march, on the real driver.
emberlich_test(FlameProgramTest GL LIBS emberlich_core glsl_rig flame_shader_pieces)

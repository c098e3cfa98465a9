# The flame and composite programs' pieces on the real driver, against the same steps worked on
# the CPU.
foreach(test IN ITEMS PaletteTest TempTest ShapesTest SurfaceTest FlameProgramTest)
	emberlich_test(${test} GL LIBS glsl_rig flame_shader_pieces emberlich_core)
endforeach()
emberlich_test(CompositeTest GL LIBS glsl_rig flame_shader_pieces)

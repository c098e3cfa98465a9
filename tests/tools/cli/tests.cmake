# The commands: render's options in-process, and render, sheet and join through the built tool
# and the built plugin on the real driver, as a user runs them (analyse and view have their own
# folders). What a render sends each frame is planned in-process (support/PlannedValues).
emberlich_test(RenderOptionsTest LIBS emberlich_cli)
# The one entry the binary runs, in-process: help, version, wrong command lines.
emberlich_test(CommandLineTest LIBS emberlich_cli)
foreach(test IN ITEMS RenderErrorsTest RenderEstimateTest RenderImageTest RenderLoopTest RenderStopTest SheetCommandTest)
	emberlich_test(${test} TOOL)
endforeach()
emberlich_test(RenderParamsTest TOOL LIBS planned_values)
emberlich_test(RenderAudioTest TOOL LIBS audio_fixture planned_values)
emberlich_test(RenderAudioMapsTest TOOL LIBS audio_fixture planned_values)
# Presets that hold maps: render, --save-preset and sheet.
emberlich_test(PresetMapsTest TOOL LIBS audio_fixture)
# Analyse's table against what a render plans for each frame, and ffmpeg's decodings counted.
emberlich_test(OneTrackReadingTest TOOL LIBS audio_fixture planned_values)
emberlich_test(TrackInputTest TOOL LIBS audio_fixture emberlich_tool)
emberlich_test(RenderRangeTest TOOL)
# --start and --duration: a section's frames and sound, and a clip given no length.
emberlich_test(RenderSectionTest TOOL LIBS audio_fixture)
# --count-frames refuses whatever the render refuses.
emberlich_test(RenderCountFramesTest TOOL LIBS audio_fixture)
# One exit status rule for every command.
emberlich_test(ExitStatusTest TOOL LIBS audio_fixture)
# Every writer on a small tmpfs that fills up (mounted by the test: root only), the view under Xvfb.
emberlich_test(FullDiskTest TOOL XVFB LIBS audio_fixture)
# Join's refusals and its stop, through the built tool and the real ffmpeg.
emberlich_test(JoinCommandTest TOOL)
# No output of a render may replace what it reads.
emberlich_test(RenderInputsTest TOOL)

# Golden pictures: every shape, palette and background through the plugin binary and the host,
# compared with the PNGs under tests/golden/ (scripts/update-goldens.sh redraws them on purpose).
emberlich_test(GoldenImageTest PLUGIN LIBS emberlich_tool
	DEFINES EMBERLICH_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden"
		EMBERLICH_GOLDEN_FAILURE_DIR="${CMAKE_CURRENT_BINARY_DIR}/golden-failures")

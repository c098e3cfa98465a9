// The Windows test host: loads the plugin DLL with LoadLibrary into a WGL core context and
// drives it through plugMain as a host application does (see HostSession.h). Writes the
// parameter table, the thumbnail, the DLL's version resource as Windows reads it and the last
// frame of every render case into the output folder for the Linux side to compare, and prints
// every broken host rule. Exit 0 only when none broke.
//
// usage: emberlich_wgl_host PLUGIN.dll OUTPUT_FOLDER

#include "HostSession.h"
#include "PamImage.h"
#include "VersionResource.h"

#include "host/HostGl.h"
#include "host/PluginModule.h"
#include "host/WglContext.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message)
{
	std::fprintf(stderr, "emberlich_wgl_host: %s\n", message.c_str());
	return 1;
}

const char* glText(GLenum name)
{
	const GLubyte* text = glGetString(name);
	return text ? reinterpret_cast<const char*>(text) : "(none)";
}

// The host-state checks learn of GL errors through the debug log; a log that stays silent
// under Wine would let every check pass.
bool debugLogReports(host::WglContext& context)
{
	// Never generated, so binding it is GL_INVALID_OPERATION in a core context.
	glBindTexture(GL_TEXTURE_2D, 0x7fffffffu);
	const bool reported = !context.errors().empty();
	context.clearErrors();
	while (glGetError() != GL_NO_ERROR) {
	}
	return reported;
}

// The name the loader lists the DLL under, whatever form of path loaded it.
std::string fileNameOf(const std::string& path)
{
	const std::size_t slash = path.find_last_of("/\\:");
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::wstring wide(const std::string& text)
{
	const int count = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
	if (count <= 0)
		return {};
	std::wstring out(static_cast<std::size_t>(count), L'\0');
	MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), count);
	out.pop_back();
	return out;
}

}  // namespace

int main(int argc, char** argv)
{
	if (argc != 3)
		return fail("usage: emberlich_wgl_host PLUGIN.dll OUTPUT_FOLDER");
	const std::string pluginPath = argv[1];
	const std::string outputFolder = std::string(argv[2]) + "/";

	// Before the plugin's first frame: it reads the step once.
	if (_putenv_s(ffgl::kFixedStepVariable, session::kFixedStep) != 0)
		return fail("cannot set the fixed step");

	std::string error;
	host::GlContextOptions options;
	options.debug = true;
	const std::unique_ptr<host::WglContext> context = host::WglContext::create(options, &error);
	if (!context)
		return fail("no WGL context: " + error);
	std::printf("GL %s on %s\n", glText(GL_VERSION), glText(GL_RENDERER));
	if (!debugLogReports(*context))
		return fail("the debug context reports no GL errors, so the host checks could not see any");

	std::unique_ptr<host::PluginModule> module = host::PluginModule::open(pluginPath, &error);
	if (!module)
		return fail("cannot load the plugin: " + error);
	if (!module->setLogCallback())
		return fail("the plugin exports no SetLogCallback");
	const host::PluginHost plug(module->plugMain());

	std::vector<std::string> problems = session::identityProblems(plug);
	const std::string listing = session::parameterListing(plug, &problems);
	std::ofstream(outputFolder + "parameters.txt", std::ios::binary | std::ios::trunc) << listing;

	const session::Thumbnail thumbnail = session::thumbnail(plug, &problems);
	if (!thumbnail.pixels.empty() &&
		!session::writePam(outputFolder + "thumbnail.pam", thumbnail.width, thumbnail.height, thumbnail.pixels,
			&error, session::RowOrder::TopDown))
		problems.push_back(error);

	// Read from the file, as Explorer's Details tab and installers read it.
	const std::string version = session::versionResourceText(wide(pluginPath), &error);
	if (version.empty())
		problems.push_back("version resource: " + error);
	std::ofstream(outputFolder + "version.txt", std::ios::binary | std::ios::trunc) << version;

	const std::unique_ptr<host::HostFramebuffer> target =
		host::HostFramebuffer::create(session::kWidth, session::kHeight, &error);
	if (!target)
		return fail(error);
	const session::StateCheck stateCheck = [&](const HostState& want) {
		return hostStateViolations(want, *context);
	};
	for (const session::RenderCase& renderCase : session::renderCases()) {
		session::CaseResult result = session::renderCase(plug, *target, renderCase, stateCheck);
		problems.insert(problems.end(), result.problems.begin(), result.problems.end());
		if (!session::writePam(outputFolder + renderCase.name + ".pam", session::kWidth, session::kHeight,
				result.pixels, &error))
			problems.push_back(error);
		std::printf("%s: %d frames drawn\n", renderCase.name, session::kFrames);
	}
	if (!plug.deinitialise())
		problems.push_back("deinitialise failed");
	// A host that unloads the plugin expects it gone, so it can be replaced without a restart;
	// a per-thread destructor registered inside the DLL keeps it loaded after FreeLibrary.
	module.reset();
	if (GetModuleHandleA(fileNameOf(pluginPath).c_str()) != nullptr)
		problems.push_back("the plugin DLL is still loaded after its last FreeLibrary");

	for (const std::string& problem : problems)
		std::fprintf(stderr, "FAILED %s\n", problem.c_str());
	std::printf("%s\n", problems.empty() ? "all host checks passed" : "host checks failed");
	return problems.empty() ? 0 : 1;
}

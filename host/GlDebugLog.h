#pragma once
// Collects the GL errors a debug context reports, so tests can ask what went wrong and where.

#include <string>
#include <vector>

namespace host {

class GlDebugLog {
public:
	// Installs the KHR_debug callback on the current context, synchronous so each message
	// arrives inside the call that caused it. False when the context is not a debug context.
	bool install();
	// Detaches the callback from the current context; call before this log goes away.
	void uninstall();

	const std::vector<std::string>& errors() const { return errors_; }
	void clear() { errors_.clear(); }

	void record(std::string message) { errors_.push_back(std::move(message)); }

private:
	std::vector<std::string> errors_;
};

}  // namespace host

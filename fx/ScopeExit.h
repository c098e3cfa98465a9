#pragma once
// Runs a function when the scope ends, however it ends: a return, an early return or an
// exception. For the restoring half of remember -> change -> restore.

#include <utility>

namespace fx {

template <typename Function>
class ScopeExit {
public:
	explicit ScopeExit(Function function) : function_(std::move(function)) {}
	~ScopeExit() { function_(); }
	ScopeExit(const ScopeExit&) = delete;
	ScopeExit& operator=(const ScopeExit&) = delete;

private:
	Function function_;
};

}  // namespace fx

#pragma once
// A headless GL 4.1 core context with the plugin's entry points loaded, for tests of the
// GL toolkit in-process. No context is a failure, never a skip.

#include "fx/gl/GlApi.h"
#include "host/EglContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class GlTestContext : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string error;
		host::EglContextOptions options;
		options.debug = true;
		context = host::EglContext::create(options, &error);
		ASSERT_NE(context, nullptr) << error;
		ASSERT_EQ(fx::gl::loadGlApi(), 0) << "GL entry points missing";
		while (glGetError() != GL_NO_ERROR) {
		}
		context->clearErrors();
	}

	void TearDown() override
	{
		if (context && !context->errors().empty())
			ADD_FAILURE() << "GL error: " << context->errors().front();
	}

	std::unique_ptr<host::EglContext> context;
};

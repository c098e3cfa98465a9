/*
 * Queues the frame's draw commands on ImGui's background list; nothing reaches the screen until
 * that list is rendered. The optional checkerboard goes first with ImGui's own blend, then the
 * frame's texture between two callbacks that switch the blend and put it back. The texture must
 * therefore outlive this call, up to the rendering.
 */
#include "tools/view/PictureDraw.h"

#include "host/HostGl.h"
#include "tools/view/ViewLayout.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

namespace tools::view {
namespace {

constexpr int kCheckerSide = 16;

// The plugin's frame, already premultiplied, drawn without ImGui's straight-alpha blend.
void premultipliedBlend(const ImDrawList*, const ImDrawCmd*)
{
	glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void drawChecker(ImDrawList* list, ImVec2 topLeft, ImVec2 bottomRight, const PictureRect& rect)
{
	list->AddRectFilled(topLeft, bottomRight, IM_COL32(204, 204, 204, 255));
	for (int y = 0; y < rect.height; y += kCheckerSide) {
		// Even rows start one square in and odd rows at the edge: at y = 0 the first dark square
		// is at x = 16, at y = 16 it is at x = 0.
		for (int x = (y / kCheckerSide) % 2 == 0 ? kCheckerSide : 0; x < rect.width; x += 2 * kCheckerSide) {
			list->AddRectFilled(ImVec2(topLeft.x + static_cast<float>(x), topLeft.y + static_cast<float>(y)),
				ImVec2(std::min(bottomRight.x, topLeft.x + static_cast<float>(x + kCheckerSide)),
					std::min(bottomRight.y, topLeft.y + static_cast<float>(y + kCheckerSide))),
				IM_COL32(153, 153, 153, 255));
		}
	}
}

}  // namespace

void drawPicture(const RenderInstance& instance, ImageSize window, bool checker)
{
	const PictureRect rect = pictureRect(window, instance.size());
	ImDrawList* list = ImGui::GetBackgroundDrawList();
	const ImVec2 topLeft(static_cast<float>(rect.x), static_cast<float>(rect.y));
	const ImVec2 bottomRight(static_cast<float>(rect.x + rect.width), static_cast<float>(rect.y + rect.height));
	if (checker)
		drawChecker(list, topLeft, bottomRight, rect);
	list->AddCallback(premultipliedBlend, nullptr);
	// GL rows run bottom-up, so the texture is shown flipped.
	const ImTextureID texture = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(instance.target().texture()));
	list->AddImage(texture, topLeft, bottomRight, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
	// Without this, the widgets rendered after the background list would inherit the premultiplied
	// blend.
	list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

}  // namespace tools::view

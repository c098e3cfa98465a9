#pragma once
// The blend settings a pass can ask DrawState for; each adds source to destination.
// Over: premultiplied alpha over. Add: light adds up, alpha kept. Screen: brightens, never darkens.

namespace fx::gl {

enum class BlendMode { Over, Add, Screen };

}  // namespace fx::gl

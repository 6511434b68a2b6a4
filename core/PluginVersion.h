#pragma once

// The version text shown in the editor's about text and written into every state and preset.
// The host-facing version number (1.5.0) comes from the build configuration.
inline constexpr const char* quillmorPluginVersion = "1.5.0dot25";

// The application's identity and its one window, fixed at build time.
#pragma once

namespace lineatlas::host {

inline constexpr const char* kProductName = "Lineatlas";
inline constexpr const char* kVersion = "1.0.0";
inline constexpr const char* kApplicationId = "llc.bluefern.lineatlas";
inline constexpr const char* kPackageName = "lineatlas-desktop";
inline constexpr const char* kPackageDescription = "Lineatlas — astrocartography studio";

inline constexpr const char* kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Lineatlas";
inline constexpr int kInitialWidth = 1440, kInitialHeight = 900;
inline constexpr int kMinWidth = 1100, kMinHeight = 720;

// Host name of the page's fixed origin (http://lineatlas.localhost); the interface's desktop
// detection uses the same name (app/desktop/detect.ts).
inline constexpr const char* kAssetHost = "lineatlas.localhost";

// Folder of the web view's storage under the user's data and cache folders.
inline constexpr const char* kDataFolder = "lineatlas";

}  // namespace lineatlas::host

#pragma once
// Registration of the zelto:// scheme with the desktop: from an AppImage only (the path of an
// installed package is the package manager's to register), a desktop entry launching the
// AppImage with the link, made the scheme's default handler through GIO.

#include <string>

#include "core/base/error.hpp"
#include "desktop/base/folders.hpp"

namespace zelto::desktop {

inline constexpr std::string_view contact_scheme_entry = "duv.ed.oridera.desktop";

// True when the entry was written and made the default; false outside an AppImage (APPIMAGE
// unset or not absolute), where nothing is written. Main thread.
core::Result<bool, std::string> register_contact_scheme(const EnvLookup& env);

}  // namespace zelto::desktop

#pragma once
// The maker's contact details shown in the sign-in window, the status bar and
// the help entries.

namespace shell::maker {
inline constexpr char16_t kName[] = u"VELMORA YAZILIM";
inline constexpr char16_t kWebAddress[] = u"www.velmorayazilim.com.tr";
inline constexpr char16_t kSupportMail[] = u"destek@velmorayazilim.com.tr";
inline constexpr char16_t kPhone[] = u"0212 555 40 40";
inline constexpr char16_t kMobile[] = u"0532 555 40 40";
} // namespace shell::maker

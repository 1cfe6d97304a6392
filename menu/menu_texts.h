// The ten texts of the menu screen, written as their characters and turned into GB2312 bytes at
// compile time through the menu's glyph table. Each begins with the style group "{y-02}", which
// lifts the one-byte characters 2 pixels above the line the glyphs stand on.
#pragma once

#include <array>

#include "glyphs/glyphs.h"
#include "menu/menu_glyphs.h"
#include "platform/runtime/short_text.h"

namespace menu {

inline constexpr ShortText kTitleText = to_gb2312("{y-02}化  学  演  示  课  件", kMenuGlyphs);
inline constexpr ShortText kItem1Text = to_gb2312("{y-02}(1).  溶解过程", kMenuGlyphs);
inline constexpr ShortText kItem2Text = to_gb2312("{y-02}(2).  原电池与电解池", kMenuGlyphs);
inline constexpr ShortText kItem3Text = to_gb2312("{y-02}(3).  溶解平衡", kMenuGlyphs);
inline constexpr ShortText kItem4Text = to_gb2312("{y-02}(4).  退出", kMenuGlyphs);
inline constexpr ShortText kPromptText = to_gb2312("{y-02}请选择(1--4):___", kMenuGlyphs);
inline constexpr ShortText kAuthors1Text = to_gb2312("{y-02}设计  化学教研组", kMenuGlyphs);
inline constexpr ShortText kAuthors2Text = to_gb2312("{y-02}制作  电教中心", kMenuGlyphs);
inline constexpr ShortText kInstitution1Text = to_gb2312("{y-02}北  京", kMenuGlyphs);
inline constexpr ShortText kInstitution2Text = to_gb2312("{y-02}第一师范学院", kMenuGlyphs);

// All ten, in the order the screen paints them.
inline constexpr std::array<const ShortText*, 10> kMenuTexts = {
    &kTitleText,  &kItem1Text,    &kItem2Text,    &kItem3Text,        &kItem4Text,
    &kPromptText, &kAuthors1Text, &kAuthors2Text, &kInstitution1Text, &kInstitution2Text,
};

}  // namespace menu

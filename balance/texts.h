// Every Chinese text of the dissolution-equilibrium lesson, as readable characters turned into
// GB2312 bytes at compile time through the lesson's glyph table (a character missing from the
// table stops the compilation).
#pragma once

#include "balance/balance_glyphs.h"
#include "glyphs/glyphs.h"
#include "platform/runtime/short_text.h"

namespace balance {

// The title "溶解平衡" (dissolution equilibrium), one character per text.
inline constexpr ShortText kTitle1 = to_gb2312("溶", kBalanceGlyphs);
inline constexpr ShortText kTitle2 = to_gb2312("解", kBalanceGlyphs);
inline constexpr ShortText kTitle3 = to_gb2312("平", kBalanceGlyphs);
inline constexpr ShortText kTitle4 = to_gb2312("衡", kBalanceGlyphs);

// The conclusion line: dissolving and crystallising go on at the same rate.
inline constexpr ShortText kConclusionLine = to_gb2312("溶解与结晶的速率相等。", kBalanceGlyphs);

// Stage 1: the heading and the names of the legend.
inline constexpr ShortText kStage1Heading = to_gb2312("一．请看硝酸钾的溶解平衡", kBalanceGlyphs);
inline constexpr ShortText kPotassiumIon = to_gb2312("钾离子", kBalanceGlyphs);
inline constexpr ShortText kNitrateIon = to_gb2312("硝酸根离子", kBalanceGlyphs);
inline constexpr ShortText kWaterMolecule = to_gb2312("水分子", kBalanceGlyphs);

// Stage 2: how the equilibrium is set up and shifted; at a constant temperature, ions leave the
// crystal and are hydrated in the water.
inline constexpr ShortText kStage2Heading = to_gb2312("二．溶解平衡的建立和移动", kBalanceGlyphs);
inline constexpr ShortText kStage2Leave =
    to_gb2312("１）恒温下，晶体表面的离子离开晶体，进入水中，", kBalanceGlyphs);
inline constexpr ShortText kStage2Hydrated = to_gb2312("成为水合离子", kBalanceGlyphs);

// Stage 3: ions come back; dissolving is still the faster.
inline constexpr ShortText kStage3Return =
    to_gb2312("２）水中的离子又回到晶体表面，", kBalanceGlyphs);
inline constexpr ShortText kStage3Faster =
    to_gb2312("溶解速率大于结晶速率，固体减少", kBalanceGlyphs);

// Stage 4: saturation, a dynamic equilibrium.
inline constexpr ShortText kStage4Equal =
    to_gb2312("３）溶解速率等于结晶速率，溶液达到饱和", kBalanceGlyphs);
inline constexpr ShortText kStage4Exchange =
    to_gb2312("固体的量不再变化，离子仍在不断交换：", kBalanceGlyphs);
inline constexpr ShortText kStage4Dynamic = to_gb2312("动态平衡", kBalanceGlyphs);

// Stage 5: more solid, still at the same temperature, changes nothing; the exchange goes on.
inline constexpr ShortText kStage5MoreSolid =
    to_gb2312("４）恒温下再加入硝酸钾固体，溶液的浓度不变，", kBalanceGlyphs);
inline constexpr ShortText kStage5Exchange = to_gb2312("溶解与结晶仍在不断进行", kBalanceGlyphs);

// Stage 6: warming shifts the equilibrium, since dissolving takes up heat.
inline constexpr ShortText kStage6Warm =
    to_gb2312("５）硝酸钾溶解吸热，升高温度，平衡向溶解方向移动，", kBalanceGlyphs);
inline constexpr ShortText kStage6Shift =
    to_gb2312("溶解度增大，固体继续溶解，建立新的平衡", kBalanceGlyphs);

// Stage 7: the conclusion.
inline constexpr ShortText kStage7Heading = to_gb2312("结论：", kBalanceGlyphs);
inline constexpr ShortText kStage7Line1 =
    to_gb2312("一定温度下，饱和溶液中溶解与结晶", kBalanceGlyphs);
inline constexpr ShortText kStage7Line2 =
    to_gb2312("同时进行，速率相等，是动态平衡；", kBalanceGlyphs);
inline constexpr ShortText kStage7Line3 = to_gb2312("温度改变，平衡就会移动。", kBalanceGlyphs);

}  // namespace balance

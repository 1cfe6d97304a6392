// Every Chinese text the demonstration writes, as readable characters turned into GB2312 bytes
// at compile time through the program's glyph table (a character missing from the table stops
// the compilation).
#pragma once

#include "dissolve/dissolve_glyphs.h"
#include "glyphs/glyphs.h"
#include "platform/runtime/short_text.h"

namespace dissolve {

// The title "溶解过程" (the process of dissolving), one character per text.
inline constexpr ShortText kTitleCharacter1 = to_gb2312("溶", kDissolveGlyphs);
inline constexpr ShortText kTitleCharacter2 = to_gb2312("解", kDissolveGlyphs);
inline constexpr ShortText kTitleCharacter3 = to_gb2312("过", kDissolveGlyphs);
inline constexpr ShortText kTitleCharacter4 = to_gb2312("程", kDissolveGlyphs);

// The conclusion line: the diffusion and the hydration take place at the same time.
inline constexpr ShortText kConclusionLine =
    to_gb2312("扩散过程和水合过程是同时进行的。", kDissolveGlyphs);

// Stage 1: the heading and the names of the legend.
inline constexpr ShortText kStage1Heading = to_gb2312("一．请看氯化钠的溶解过程", kDissolveGlyphs);
inline constexpr ShortText kChlorideIon = to_gb2312("氯离子", kDissolveGlyphs);
inline constexpr ShortText kSodiumIon = to_gb2312("钠离子", kDissolveGlyphs);
inline constexpr ShortText kWaterMolecule = to_gb2312("水分子", kDissolveGlyphs);

// Stage 2: the partial processes; water molecules in random motion.
inline constexpr ShortText kStage2Heading = to_gb2312("二．氯化钠溶解的分过程", kDissolveGlyphs);
inline constexpr ShortText kStage2Motion = to_gb2312("１）水分子作无规则运动", kDissolveGlyphs);

// Stage 3: the solid is added.
inline constexpr ShortText kStage3Solid = to_gb2312("２）加入氯化钠固体溶质", kDissolveGlyphs);

// Stage 4: water molecules surround the solid.
inline constexpr ShortText kStage4Surround =
    to_gb2312("３）水分子包围固体溶质并在固体表面上下", kDissolveGlyphs);

// Stage 5: diffusion, energy absorbed.
inline constexpr ShortText kStage5Heading = to_gb2312("４）溶解", kDissolveGlyphs);
inline constexpr ShortText kStage5Diffusion =
    to_gb2312("微粒在水分子作用下扩散，", kDissolveGlyphs);
inline constexpr ShortText kStage5Absorbed = to_gb2312("吸收能量", kDissolveGlyphs);

// Stage 6: hydration, energy released.
inline constexpr ShortText kStage6Hydration = to_gb2312("微粒与水分子发生水合，", kDissolveGlyphs);
inline constexpr ShortText kStage6Released = to_gb2312("释放能量", kDissolveGlyphs);

// Stage 7: the conclusion.
inline constexpr ShortText kStage7Heading = to_gb2312("结论：", kDissolveGlyphs);
inline constexpr ShortText kStage7Line1 =
    to_gb2312("溶解过程中表现出来的放热还是吸热，", kDissolveGlyphs);
inline constexpr ShortText kStage7Line2 =
    to_gb2312("是溶质微粒在扩散过程中和水合过程", kDissolveGlyphs);
inline constexpr ShortText kStage7Line3 = to_gb2312("中能量变化的总的效应。", kDissolveGlyphs);

}  // namespace dissolve

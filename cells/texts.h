// Every Chinese text of the lesson on galvanic and electrolytic cells, as readable characters
// turned into GB2312 bytes at compile time through the lesson's glyph table (a character missing
// from the table stops the compilation).
#pragma once

#include "cells/cells_glyphs.h"
#include "glyphs/glyphs.h"
#include "platform/runtime/short_text.h"

namespace cells {

// The title "原电池与电解池" (galvanic cell and electrolytic cell), one character per text.
inline constexpr ShortText kTitle1 = to_gb2312("原", kCellsGlyphs);
inline constexpr ShortText kTitle2 = to_gb2312("电", kCellsGlyphs);
inline constexpr ShortText kTitle3 = to_gb2312("池", kCellsGlyphs);
inline constexpr ShortText kTitle4 = to_gb2312("与", kCellsGlyphs);
inline constexpr ShortText kTitle5 = to_gb2312("电", kCellsGlyphs);
inline constexpr ShortText kTitle6 = to_gb2312("解", kCellsGlyphs);
inline constexpr ShortText kTitle7 = to_gb2312("池", kCellsGlyphs);

// The conclusion line: the galvanic cell supplies electrical energy, the electrolytic cell
// consumes it.
inline constexpr ShortText kConclusionLine =
    to_gb2312("原电池提供电能，电解池消耗电能。", kCellsGlyphs);

// The legends: every particle of the galvanic cell, then of the electrolysis.
inline constexpr ShortText kZincAtom = to_gb2312("锌原子", kCellsGlyphs);
inline constexpr ShortText kZincIon = to_gb2312("锌离子", kCellsGlyphs);
inline constexpr ShortText kCopperIon = to_gb2312("铜离子", kCellsGlyphs);
inline constexpr ShortText kCopperAtom = to_gb2312("铜原子", kCellsGlyphs);
inline constexpr ShortText kSulfateIon = to_gb2312("硫酸根离子", kCellsGlyphs);
inline constexpr ShortText kPotassiumIon = to_gb2312("钾离子", kCellsGlyphs);
inline constexpr ShortText kElectron = to_gb2312("电子", kCellsGlyphs);
inline constexpr ShortText kChlorideIon = to_gb2312("氯离子", kCellsGlyphs);
inline constexpr ShortText kChlorineMolecule = to_gb2312("氯气分子", kCellsGlyphs);

// The names of the electrodes beside them: the galvanic cell's negative and positive
// electrodes, the electrolytic cell's cathode and anode.
inline constexpr ShortText kNegativeElectrode = to_gb2312("负极", kCellsGlyphs);
inline constexpr ShortText kPositiveElectrode = to_gb2312("正极", kCellsGlyphs);
inline constexpr ShortText kCathode = to_gb2312("阴极", kCellsGlyphs);
inline constexpr ShortText kAnode = to_gb2312("阳极", kCellsGlyphs);

// Stage 1: the zinc-copper cell.
inline constexpr ShortText kStage1Heading = to_gb2312("一．请看铜锌原电池", kCellsGlyphs);
inline constexpr ShortText kStage1Setup =
    to_gb2312("锌片插入硫酸锌溶液，铜片插入硫酸铜溶液，用盐桥连接", kCellsGlyphs);

// Stage 2: the negative electrode, zinc, is oxidised.
inline constexpr ShortText kStage2Negative =
    to_gb2312("１）负极（锌片）：锌原子失去两个电子，", kCellsGlyphs);
inline constexpr ShortText kStage2Dissolves = to_gb2312("变成锌离子进入溶液：", kCellsGlyphs);
inline constexpr ShortText kStage2Oxidation = to_gb2312("氧化反应", kCellsGlyphs);

// Stage 3: the electrons flow to the positive electrode, copper, where copper is deposited.
inline constexpr ShortText kStage3Flow =
    to_gb2312("２）电子经导线流向正极（铜片），灯泡发光；", kCellsGlyphs);
inline constexpr ShortText kStage3Positive =
    to_gb2312("正极：铜离子得到电子，析出铜：", kCellsGlyphs);
inline constexpr ShortText kStage3Reduction = to_gb2312("还原反应", kCellsGlyphs);

// Stage 4: the ions of the salt bridge.
inline constexpr ShortText kStage4Bridge =
    to_gb2312("３）盐桥中钾离子移向正极，氯离子移向负极，", kCellsGlyphs);
inline constexpr ShortText kStage4Neutral = to_gb2312("两边溶液保持电中性", kCellsGlyphs);

// Stage 5: the energy of the galvanic cell.
inline constexpr ShortText kStage5Energy = to_gb2312("４）原电池把化学能转化为电能", kCellsGlyphs);

// Stage 6: the electrolysis of copper chloride.
inline constexpr ShortText kStage6Heading = to_gb2312("二．请看电解氯化铜溶液", kCellsGlyphs);
inline constexpr ShortText kStage6Setup =
    to_gb2312("两根碳棒插入氯化铜溶液，接通直流电源", kCellsGlyphs);

// Stage 7: the cathode.
inline constexpr ShortText kStage7Cathode =
    to_gb2312("１）阴极（接电源负极）：铜离子移向阴极，", kCellsGlyphs);
inline constexpr ShortText kStage7Deposit = to_gb2312("得到电子，析出铜：", kCellsGlyphs);
inline constexpr ShortText kStage7Reduction = to_gb2312("还原反应", kCellsGlyphs);

// Stage 8: the anode.
inline constexpr ShortText kStage8Anode =
    to_gb2312("２）阳极（接电源正极）：氯离子移向阳极，", kCellsGlyphs);
inline constexpr ShortText kStage8Chlorine = to_gb2312("失去电子，放出氯气：", kCellsGlyphs);
inline constexpr ShortText kStage8Oxidation = to_gb2312("氧化反应", kCellsGlyphs);

// Stage 9: the energy of the electrolytic cell.
inline constexpr ShortText kStage9Energy = to_gb2312("３）电解池把电能转化为化学能", kCellsGlyphs);

// Stage 10: the conclusion, comparing the two.
inline constexpr ShortText kStage10Heading = to_gb2312("结论：", kCellsGlyphs);
inline constexpr ShortText kStage10Line1 =
    to_gb2312("原电池：化学能转化为电能，负极氧化，", kCellsGlyphs);
inline constexpr ShortText kStage10Line2 =
    to_gb2312("正极还原；电解池：电能转化为化学能，", kCellsGlyphs);
inline constexpr ShortText kStage10Line3 = to_gb2312("阳极氧化，阴极还原。", kCellsGlyphs);

}  // namespace cells

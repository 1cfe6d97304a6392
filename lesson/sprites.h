// A lesson's sprite store: 21 slots of image blocks, filled once at start from the lesson's
// sprite file ("shapes.out" of the dissolution lesson unless another is named) by painting every
// record on page 1 and capturing it. The frame player (frames.h) draws them; the scenes
// (scenes.h) name them by slot number. The file format is documented byte by byte at the top of
// sprites.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/console.h"

namespace lesson {

inline constexpr int kSpriteSlots = 21;
inline constexpr char kSpriteFileName[] = "shapes.out";

// Where a record is painted before it is captured, on page 1 (pixels).
inline constexpr std::int16_t kSpritePaintX = 50;
inline constexpr std::int16_t kSpritePaintY = 50;
inline constexpr std::uint16_t kSpriteScratchPage = 1;
inline constexpr std::uint16_t kSpriteViewPage = 0;

// Slot n (1 to 21) is element n - 1: the handle of an image block in the format GetImage writes
// and PutImage reads, or nullptr while the slot is empty. The blocks come from the runtime's
// heap and are never freed.
using SpriteStore = std::array<const void*, kSpriteSlots>;

extern SpriteStore sprite_store;

// The image of slot n, or nullptr when n is no slot (outside 1..21) or the slot is empty.
const void* sprite_image(int n);

// Empties every slot, then fills slots 1, 2, ... from the records of the sprite file, at most
// 21: a longer file keeps its first 21 records and the rest is never read. The file is opened
// read only. Leaves page 0 active and visible once a record has been captured. A missing file
// (2), a record cut short (100), no memory for a block (203) end the program with the runtime
// error report.
void load_sprites(const char* file_name = kSpriteFileName);

// Reads the next record of the open sprite file, paints it at (50, 50) on page 1 while page 0
// stays on view, captures it with grab_image and returns the block's handle.
const void* capture_sprite(ByteFile& file);

// Captures the rectangle (x1, y1)-(x2, y2), corners included, into a new heap block, erases it
// by drawing the block over itself with XOR, stores the block's size in `size` and returns it.
const void* grab_image(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                       std::uint16_t& size);

}  // namespace lesson

// Writing and reading the demonstration's two data files, the sprite file "shapes.out" and the
// scene file "shapes.tex", in exactly the layout that the program's loaders read (documented at
// the top of shape_files.cpp).
#pragma once

#include <string>
#include <vector>

#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace shapes {

// The sprite file's bytes: one record a sprite, in number order.
std::string encode_sprite_file(const std::vector<SpriteSource>& sprites);

// The scene file's bytes: 60 lines, one a scene, then one note line that the loader never reads.
std::string encode_scene_file(const SceneList& scenes);

// Reads the records of a sprite file into sprites 1, 2, ... (named "sprite-N"); false with
// `error` when the file ends inside a record.
bool decode_sprite_file(const std::string& bytes, std::vector<SpriteSource>& sprites,
                        std::string& error);

// Reads a scene file as it is meant to be laid out, line k as scene k, and appends a message
// "LINE k: ..." to `problems` for every departure from that layout that would make the loader
// read something else (a line joining the next, a missing separator, a byte that is no digit).
// The scenes read are filled in as far as they could be read.
void decode_scene_file(const std::string& bytes, SceneList& scenes,
                       std::vector<std::string>& problems);

}  // namespace shapes

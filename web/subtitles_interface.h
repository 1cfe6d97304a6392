// What the lessons module tells the page's subtitle bar (subtitles_interface.cpp) of a lesson it
// plays from a lesson file: the lesson's own subtitle files, read with the series' own.
#pragma once

#include <map>
#include <string>

// Reads the subtitles of `lesson`, a lesson added at run time (subtitles::add_lesson), from
// `files` (the texts of its subtitles/LANG.txt by language) whenever the series' are read.
void follow_lesson_subtitles(std::string lesson, std::map<std::string, std::string> files);
